set on_failure_script_quits
go
print_formula -v -f "mode = idle"
echo not reached
