-- An author's module with a mistake on line 7.
Author = {}

function Author.Greet(name)
  return "hello " .. tostring(name)
end
Author.Great("me")
