return "main64"
