go
build_monitor -n 0
heartbeat -n 0 -c "mode = idle"
heartbeat -n 0 -c "mode = busy"
heartbeat -n 0 -c "mode = fail"
heartbeat -n 0 -c "mode = done"
heartbeat -n 0 -r -c "mode = fail"
heartbeat -n 0 -R -c "mode = idle"
heartbeat -n 0 -c "mode = busy"
heartbeat -n 0 -c "mode = done"
build_monitor -p "O (mode = busy)"
heartbeat -n 1 -c "mode = idle"
heartbeat -n 1 -r -c "mode = busy"
heartbeat -n 1 -r -c "mode = done"
heartbeat -n 1 -R -c "mode = idle"
quit
