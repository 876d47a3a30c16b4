s/^\*\*\* This is Tesk 2\.1\.0 (compiled on .*)$/*** This is Tesk 2.1.0 (compiled on DATE)/
