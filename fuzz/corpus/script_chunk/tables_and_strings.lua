local t = {} for i = 1, 20 do t[#t + 1] = string.rep('a', i) end
return table.concat(t, ','):sub(3, 9):upper()