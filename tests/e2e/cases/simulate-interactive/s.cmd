go
pick_state -i
simulate -i -k 2
print_current_state
simulate -i -a -k 3
print_current_state
show_traces -v
execute_traces 1
quit
