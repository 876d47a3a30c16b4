go
build_boolean_model
bmc_setup
bmc_pick_state -i
bmc_inc_simulate -i -k 2
execute_traces -e sat 1
set shown_states 1
bmc_pick_state -i
bmc_pick_state -i
quit
