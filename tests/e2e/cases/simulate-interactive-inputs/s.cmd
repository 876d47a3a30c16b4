go
set shown_states 2
pick_state -i -c "b"
simulate -i -k 2
show_traces -v
execute_traces 1
quit
