local cjson = require 'cjson.safe' local t = cjson.decode('[1,2,{"a":null}]')
local s = cjson.encode(t) local b = bit.band(0xff, 0x0f)