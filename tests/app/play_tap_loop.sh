#!/bin/sh
# The author's loop with a panel of their own, headless: on a fresh copy of the sample content an
# author's script opens the script panel in place of the login screen and counts the taps of its
# button in PlayerPrefsX, raising an error from the third on. scripts/play taps the button
# (qvclient --tap after --), keeps the data folder when asked, fails on a script error unless
# told not to, and says where the log and the data are. A tap of an object that is not there
# fails the run.
#   play_tap_loop.sh SOURCE BUILD WORK
set -u
source="$1" build="$2" work="$3"
rm -rf "$work"
mkdir -p "$work"
cp -r "$source/content" "$work/mygame"
cat >"$work/mygame/lua/Hello.lua" <<'LUA'
UI_ScriptDemo_Panel = {}
function UI_ScriptDemo_Panel.Awake(go)
  local button = go.transform:Find("Button_Hello").gameObject
  go:GetComponent("LuaBehaviour"):AddClick(button, UI_ScriptDemo_Panel.OnHello, UI_ScriptDemo_Panel)
end
function UI_ScriptDemo_Panel.OnHello(self, button)
  local n = (PlayerPrefsX.Get("hello.taps") or 0) + 1
  PlayerPrefsX.Set("hello.taps", n)
  Debug.Log("[hello] tapped " .. n)
  if n >= 3 then error("[hello] tap " .. n .. " breaks") end
end
-- In place of the login screen once that is up, as the sample's Tours.Start does.
local parse = UICtrlManager.ParsePkgCfg
function UICtrlManager.ParsePkgCfg(panel, cfgText)
  parse(panel, cfgText)
  Game.sceneTour = nil
  LoginManager.Instance:CloseLogin()
  PanelManager.GetInst():CreatePanel("UI_ScriptDemo_Panel", function() end)
end
LUA
printf '%s\n' 'require "Hello"' >>"$work/mygame/lua/PreLoad.lua"
tap="UI_ScriptDemo_Panel/Button_Hello"
failed=0
# play RUN WANT-EXIT OPTION... -- CLIENT-OPTION...: one run, its output in WORK/RUN.log.
play() {
  run="$1" want="$2"
  shift 2
  "$source/scripts/play" --content "$work/mygame" --no-build --build "$build" --out "$work/play" "$@" \
    >"$work/$run.log" 2>&1
  got=$?
  echo "---- $run: exit $got"
  cat "$work/$run.log"
  [ "$got" -eq "$want" ] || { echo "FAIL: $run ended with $got, want $want"; failed=1; }
}
# expect RUN TEXT: the run's output holds TEXT.
expect() {
  grep -F -- "$2" "$work/$1.log" >/dev/null || { echo "FAIL: $1 does not say: $2"; failed=1; }
}
play fresh 0 -- --tap "$tap"
expect fresh "[qvclient] tap $tap: tapped UICanvas/GUIRoot/UI_ScriptDemo_Panel/Button_Hello at"
expect fresh "[hello] tapped 1"
expect fresh "play: client log $work/play/client.log, data folder $work/play/data"
play kept 0 --keep-data -- --tap "$tap"
expect kept "[hello] tapped 2"
play broken 1 --keep-data -- --tap "$tap"
expect broken "[hello] tapped 3"
expect broken "[Lua] Hello:10: [hello] tap 3 breaks"
expect broken "qvclient: 1 script error logged (--fail-on-script-error): exit 1"
play allowed 0 --keep-data --allow-script-errors -- --tap "$tap"
expect allowed "[hello] tap 4 breaks"
play missing 1 -- --tap Nope/Button@100 --tap "$tap"
expect missing "[qvclient] tap Nope/Button@100: not made on frame 100: no active object of that name"
expect missing "[hello] tapped 1"
exit "$failed"
