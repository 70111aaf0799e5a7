-- Shipped with the sample patch only: the scripts of a patched client can tell which content
-- version they run on.
PatchNote = { version = "1.0.3.0" }
