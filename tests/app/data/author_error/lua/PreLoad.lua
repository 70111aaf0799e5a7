-- The author's own module, required first: its mistake stops the script start.
require "Author"
