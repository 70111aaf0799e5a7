local go = GameObject.Find('GameManager') if go then local n = go.name end
local v = Vector3.New(1, 2, 3) local w = v + v