return "game_c"
