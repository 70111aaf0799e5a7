-- A Main.lua whose entry function is misspelled: the script state cannot start.
function main() end
