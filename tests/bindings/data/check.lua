-- Runs a table of cases {name, function, expected} in order and stops at the first wrong
-- answer with an error naming the case. Numbers compare within 1e-6 (floats cross as floats).
function RunCases(cases)
  for i, case in ipairs(cases) do
    local name, fn, want = case[1], case[2], case[3]
    local ok, got = pcall(fn)
    if not ok then error(("case %d '%s' raised: %s"):format(i, name, tostring(got)), 0) end
    local same = got == want
    if not same and type(got) == 'number' and type(want) == 'number' then same = math.abs(got - want) < 1e-6 end
    if not same then
      error(("case %d '%s': got %s, want %s"):format(i, name, tostring(got), tostring(want)), 0)
    end
  end
  return #cases
end

-- The error text of a call that must fail, or "no error".
function ErrorOf(fn, ...)
  local ok, e = pcall(fn, ...)
  if ok then return "no error" end
  return tostring(e)
end
