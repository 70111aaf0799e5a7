-- Modules every other script relies on, loaded before the game module.
Debug.Log("[script] PreLoad")

json = require "cjson.safe"
require "Base.Protocol"
require "EnterGame"
require "MessagePush"
require "GL_DialogueCtrl"
require "GL_AdventureLevelCtrl"
require "Battle"
require "Tours"
require "UICtrlManager"
