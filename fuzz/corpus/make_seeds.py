#!/usr/bin/python3
"""Writes the generated seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Seeds are small valid (and a few nearly valid) inputs that lead each target into the deep
parts of its reader; the fuzzer mutates from them. Run from anywhere; needs protoc on the
PATH for the body-codec seeds. Files are named after what they hold and are rewritten in place.
"""
import io
import json
import os
import re
import struct
import subprocess
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def put(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def png(width, height, rgba):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + bytes(rgba) * width for _ in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def wav(samples):
    data = bytes(samples)
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def jpeg_grey8():
    """A baseline JPEG of one 8 x 8 grey block: one-code Huffman tables, DC 0 and end of block."""
    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body
    table = bytes([1] + [0] * 15) + b"\0"
    return (b"\xff\xd8" + segment(0xDB, b"\0" + b"\x01" * 64) +
            segment(0xC0, bytes([8, 0, 8, 0, 8, 1, 1, 0x11, 0])) +
            segment(0xC4, b"\x00" + table) + segment(0xC4, b"\x10" + table) +
            segment(0xDA, bytes([1, 1, 0, 0, 63, 0])) + b"\x3f" + b"\xff\xd9")


def zipped(entries, deflate=True):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED
            z.writestr(info, data)
    return out.getvalue()


def frame(payload, compress=False):
    if compress:
        payload = zlib.compress(payload)
    return struct.pack("<I", len(payload) | (0x40000000 if compress else 0)) + payload


def frame_decoder():
    # Options byte: low four bits the number of cut lengths that follow, 0x10 cuts in 64s,
    # 0x20 also through the cipher.
    plain = frame(b"\x65\x00\x01\x00\x01\x00hello") + frame(b"")
    put("frame_decoder", "plain_frames", b"\x23\x03\x05\x01" + plain)
    put("frame_decoder", "compressed_frame", b"\x02\x07\x02" + frame(b"abc" * 100, True) + frame(b"x"))
    put("frame_decoder", "partial_frame", b"\x01\x02" + frame(b"0123456789")[:9])
    put("frame_decoder", "damaged_compressed", b"\x20" + struct.pack("<I", 0x40000004) + b"\x78\x9c\x01\x02")


def body_codec():
    proto = os.path.join(ROOT, "net", "proto", "Packet.proto")
    text = open(proto).read()
    package = re.search(r"^package ([A-Za-z0-9_.]+);", text, re.M).group(1)
    names = re.findall(r"^message ([A-Za-z0-9_]+)", text, re.M)
    bodies = {
        "LoginRep": 'errcode: PARAM_ERROR token { signature: "s" accid: 7 zone: 1 } username: "u"',
        "ListRoleRep": 'rolelist { id: 1 nickname: "a" role: 2 } rolelist { id: 0 nickname: "" }',
        "PlayerValuesSync": "values { key: 1 value: -5 } values { key: 0 value: 0 } source: -1",
        "ScriptCallNtf": 'buff: "\\001\\002"',
        "LoginReq": 'zone: 0 account: "acc" sdk_id: 5 mode: MODE_LOGIN_REGISTER',
        "ServerTimeSync": "time: 1700000000000 local_time: -1",
    }
    for name, text in bodies.items():
        body = subprocess.run(["protoc", "--encode=" + package + "." + name, "-I" + ROOT, proto],
                              input=text.encode(), capture_output=True, check=True).stdout
        put("body_codec", name, bytes([names.index(name)]) + body)
        put("script_body", name, bytes([names.index(name)]) + body)
    # A known type with an unknown field after its own (kept and written again), and an enum
    # value that is no member (refused).
    put("body_codec", "LoginRep_unknown_field", bytes([names.index("LoginRep")]) + b"\x1a\x01u\x78\x05")
    put("body_codec", "LoginRep_bad_enum", bytes([names.index("LoginRep")]) + b"\x08\x63")


def bundle(name="fuzz.vanta3d", extra=None, header=None):
    assets = [
        {"name": "readme", "type": "TextAsset", "entry": "assets/readme.txt"},
        {"name": "icons", "type": "Texture2D", "entry": "assets/icons.png"},
        {"name": "icon_a", "type": "Sprite", "entry": "assets/icon_a.json"},
        {"name": "panel", "type": "Template", "entry": "assets/panel.json"},
        {"name": "beep", "type": "AudioClip", "entry": "assets/beep.wav"},
        {"name": "mat", "type": "Material", "entry": "assets/mat.json"},
        {"name": "manifest", "type": "AssetBundleManifest", "entry": "assets/manifest.json"},
    ]
    head = {"format": 1, "name": name, "variant": "", "streamedScene": False, "assets": assets}
    head.update(header or {})
    panel = {"name": "Panel", "components": [{"type": "RectTransform"}],
             "children": [{"name": "Child", "components": [], "children": []}]}
    files = [
        ("bundle.json", json.dumps(head)),
        ("assets/readme.txt", "hello"),
        ("assets/icons.png", png(4, 2, (255, 0, 0, 255))),
        ("assets/icon_a.json", json.dumps({"texture": "icons", "rect": [0, 0, 2, 2], "pivot": [0.5, 0.5]})),
        ("assets/panel.json", json.dumps(panel)),
        ("assets/beep.wav", wav([128, 255, 0, 128])),
        ("assets/mat.json", json.dumps({"shader": "UI/Default", "textures": {"_MainTex": "icons"},
                                        "floats": {"_Progress": 0.5}, "colors": {"_Color": [1, 1, 1, 1]}})),
        ("assets/manifest.json", json.dumps({"bundles": ["fuzz.vanta3d", "b", "c.vanta3d.en"],
                                             "variants": ["c.vanta3d.en"],
                                             "deps": {"fuzz.vanta3d": ["b"], "b": ["fuzz.vanta3d"]},
                                             "hash": {"fuzz.vanta3d": "00", "b": "01"}})),
    ]
    return zipped(files + (extra or []))


def bundle_reader():
    put("bundle_reader", "every_asset_kind", bundle())
    scenes = {"format": 1, "name": "scenes.vanta3d", "streamedScene": True,
              "assets": [{"name": "Town", "type": "Scene", "entry": "scenes/town.json"}]}
    put("bundle_reader", "scene_bundle", zipped([("bundle.json", json.dumps(scenes)),
                                                 ("scenes/town.json", json.dumps([{"name": "Root"}]))], False))
    put("bundle_reader", "wrong_format", zipped([("bundle.json", '{"format": 2, "name": "x", "assets": []}')]))
    # The sample package's bundles as qvbundle packs them lead the fuzzer into every asset reader
    # with real content. They are copied from QV_SAMPLE_BUNDLES (a built package's platform
    # folder, e.g. build/package/Linux) when it is set; the committed copies stay otherwise.
    samples = os.environ.get("QV_SAMPLE_BUNDLES")
    if samples:
        for name in sorted(os.listdir(samples)):
            with open(os.path.join(samples, name), "rb") as f:
                data = f.read()
            if data.startswith(b"PK"):
                put("bundle_reader", "sample_" + name, data)


def bundle_structured():
    # The target builds the archive itself: seeds are byte patterns that choose many assets.
    put("bundle_structured", "many_assets", bytes(range(0, 256, 3)) * 3)
    put("bundle_structured", "text_assets", bytes([0, 4, 1, 1, 1, 0, 1, 0, 1, 7, 0, 0, 3, 5, 40, 200]) * 6)

    # One clip or state machine per seed, with one member of the wrong type (the probe index of
    # the target's lists), spelled out choice by choice as the target reads them.
    def u32(v):
        return struct.pack("<I", v)
    types = ["TextAsset", "Template", "Texture2D", "Sprite", "AudioClip", "Material", "Scene",
             "AssetBundleManifest", "Shader", "AnimationClip", "AnimatorController"]
    def one_asset(kind, probes, pick):
        header = bytes([0]) + u32(2) + u32(0) + u32(1) + u32(2)  # name "abA", as text
        header += u32(0) + u32(0) + u32(0)  # format 1, no variant, no streamedScene
        asset = u32(types.index(kind)) + u32(0) + u32(0) + bytes([1, 255, 255, 255])  # "a", kept whole
        return header + u32(1) + asset + u32(pick) + bytes([0, 0])  # stored, not compressed
    clip_probes = ["wrap_mode_text", "frame_rate_text", "track_path_number", "length_text",
                   "wrap_mode_fraction", "length_beyond_float", "tracks_object", "key_text"]
    for i, probe in enumerate(clip_probes):
        put("bundle_structured", "clip_" + probe, one_asset("AnimationClip", clip_probes, i))
    put("bundle_structured", "clip_whole", one_asset("AnimationClip", clip_probes, len(clip_probes) + 1))
    controller_probes = ["layer_name_number", "loop_text", "default_state_number", "from_number", "to_list",
                         "length_text", "conditions_text", "parameters_list", "states_object"]
    for i, probe in enumerate(controller_probes):
        put("bundle_structured", "controller_" + probe, one_asset("AnimatorController", controller_probes, i))
    put("bundle_structured", "controller_whole",
        one_asset("AnimatorController", controller_probes, len(controller_probes) + 1))


def zip_extract():
    put("zip_extract", "nested_folders", zipped([("a.txt", "a"), ("sub/b.txt", "b"), ("sub/deeper/c.txt", "c"),
                                                 ("empty.txt", ""), ("folder/", "")]))
    put("zip_extract", "hostile_names", zipped([("../escape.txt", "x"), ("/abs.txt", "x"), ("a/../../up.txt", "x"),
                                                ("C:/drive.txt", "x"), ("a\\..\\..\\back.txt", "x"), ("ok.txt", "ok")], False))
    put("zip_extract", "same_name_twice", zipped([("dup.txt", "first"), ("x/dup.txt", "second")]))


def json_loaders():
    # The first byte chooses the loader: 0 table, 1 packages, 2 groups, 3 products, 4 enhanced
    # packages, 5 global switches, 6 debug switches, 7 client configuration, 8 file list, 9 the
    # commit record of a stopped patch.
    seeds = [
        ("table", {"id": [1, 2, 2], "name": ["a", "b", None], "n": [1.5, "7", True], "l": [[1], [], [2, [3]]]}),
        ("packages", [{"id": 1, "name": "plain", "packages": ["com.other", "com.example.game"]},
                      {"id": 2, "packages": ["com.example.game@57"]}]),
        ("groups", [{"id": 1, "version": "1.0", "group": "g10", "channels": [{"id": 51007, "urls": ["u"]}]},
                    {"id": 3, "version": "x.y", "group": "bad", "channels": [{"id": 51009, "urls": []}]}]),
        ("products", {"gem_1": "store.gem1", "gem_2": "", "gem_3": None}),
        ("enhanced", [{"ids": ["com.example.game"]}, {"surl": "http://shop/b.json", "ids": ["com.example.game@3"]}]),
        ("global", {"other": 1, "sdksetreview": [{"channel_type": 0, "channels": [51234], "switch_name": "main"},
                                                 {"channel_type": 1, "packages": ["com.example.game"], "switch_name": "p"}]}),
        ("debug", {"gm_view_flag": 1, "log_view_flag": "2", "internalpay": "1", "Res_loading_show": True,
                   "Res_loading_show_button_type": 2, "Res_loading_show_button_url1": None,
                   "channels": [{"sdkid": 0, "channel": "", "pay_callback_url": "http://pay"}]}),
        ("client_config", {"Version": "1.0.0.2", "FileServerUrl": "http://a/;http://b/", "Sdkid": 5,
                           "Languages": ["en", "fr"], "XORKey": 7, "IncludeAssetBundle": True}),
        ("file_list", {"lua.vanta3d": {"name": "lua.vanta3d", "size": 10, "MD5": "0" * 32},
                       "../up.vanta3d": {"name": "x", "size": 1, "MD5": ""}, "bad": {"size": "1"}}),
        ("commit_record", {"moves": ["a.vanta3d", "../../escape.vanta3d", "sub/b.vanta3d"],
                           "verify": {"a.vanta3d": {"name": "a.vanta3d", "size": 6, "MD5": "0" * 32}}}),
    ]
    for index, (name, value) in enumerate(seeds):
        put("json_loaders", name, bytes([index]) + json.dumps(value).encode())
    put("json_loaders", "table_without_id", b"\x00" + b'{"name": ["a"]}')


def player_prefs():
    # Operations: 0 int, 1 float, 2 string, 3 delete, 4 delete all, 5 save, 6 reload without
    # saving, 7 save and reload, 8 a damaged file. Keys are chosen by one byte.
    ops = b"\x00\x02\x07\x00\x00\x00" + b"\x01\x07\x00\x00\xc0\x7f" + b"\x02\x04\x05Ana\xc3\xa9x" + b"\x05"
    ops += b"\x00\x02\x01\x00\x00\x00" + b"\x06" + b"\x03\x04" + b"\x07" + b"\x01\x05\x00\x00\x00\x80" + b"\x07"
    put("player_prefs", "set_save_reload", ops)
    put("player_prefs", "damaged_file", b"\x00\x00\x05\x00\x00\x00\x05\x08\x30" + b'{"a": {"int": 1}, "b": {"float": "x"}}')
    put("player_prefs", "invalid_utf8", b"\x02\x03\x10\xff\xfe\x80abc\x07\x04\x07")


def image_decode():
    put("image_decode", "rgba.png", png(3, 2, (10, 20, 30, 255)))
    with open(os.path.join(ROOT, "content", "textures", "icons.png"), "rb") as f:
        put("image_decode", "icons.png", f.read())
    put("image_decode", "grey.jpg", jpeg_grey8())


def wav_file(fmt_tag, channels, bits, data, extra=b""):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, 8000, 8000 * block, block, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_decode():
    put("wav_decode", "pcm8_mono.wav", wav_file(1, 1, 8, bytes([0, 128, 255, 64])))
    put("wav_decode", "pcm16_stereo.wav", wav_file(1, 2, 16, struct.pack("<4h", 0, 16384, -32768, 32767)))
    put("wav_decode", "pcm24_mono.wav", wav_file(1, 1, 24, b"\x00\x00\x40\xff\xff\xff"))
    put("wav_decode", "pcm32_mono.wav", wav_file(1, 1, 32, struct.pack("<2i", -2**31, 2**31 - 1)))
    put("wav_decode", "float_mono.wav", wav_file(3, 1, 32, struct.pack("<3f", 0.5, -2.0, float("nan"))))
    extensible = struct.pack("<HHI", 22, 16, 3) + struct.pack("<H", 3) + b"\x00" * 14
    put("wav_decode", "extensible_float.wav", wav_file(0xFFFE, 1, 32, struct.pack("<f", 0.25), extensible))
    put("wav_decode", "odd_chunk_pad.wav", wav_file(1, 1, 8, bytes([1, 2, 3])))
    put("wav_decode", "truncated_data.wav", wav_file(1, 1, 16, struct.pack("<2h", 1, 2))[:-1])


def script_chunk():
    chunks = {
        "tables_and_strings.lua": "local t = {} for i = 1, 20 do t[#t + 1] = string.rep('a', i) end\n"
                                  "return table.concat(t, ','):sub(3, 9):upper()",
        "error_with_traceback.lua": "local function f(n) if n == 0 then error('deep') end return f(n - 1) end f(5)",
        "endless_loop.lua": "while true do end",
        "coroutines.lua": "local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end)\n"
                          "coroutine.resume(co, 1) coroutine.resume(co, 4)",
        "engine_objects.lua": "local go = GameObject.Find('GameManager') if go then local n = go.name end\n"
                              "local v = Vector3.New(1, 2, 3) local w = v + v",
        "syntax_error.lua": "function (",
        "json_and_bits.lua": "local cjson = require 'cjson.safe' local t = cjson.decode('[1,2,{\"a\":null}]')\n"
                             "local s = cjson.encode(t) local b = bit.band(0xff, 0x0f)",
        "returns_values.lua": "return 1, 'two', {}, nil",
        "destroys_its_host.lua": "GameObject.DestroyImmediate(GameObject.Find('GameManager')) local x = 1",
        "deep_recursion.lua": "function Deep() Util.CallMethod('_G', 'Deep') end Deep()",
        "random_out_of_range.lua": "pcall(Util.Random, 1e10, 0/0) pcall(Util.Random, -1/0, 1/0)",
        "removed_functions.lua": "pcall(function() return io.open('x', 'w') end) pcall(dofile, 'x')",
    }
    for name, text in chunks.items():
        put("script_chunk", name, text)


def proto_text():
    with open(os.path.join(ROOT, "net", "proto", "Packet.proto"), encoding="utf-8") as f:
        put("proto_text", "Packet.proto", f.read())
    put("proto_text", "nested_64.proto", "message A {" * 64 + "}" * 64)
    put("proto_text", "nested_65.proto", "message A {" * 65 + "}" * 65)
    put("proto_text", "stray_closers.proto", "message A { > ] " * 70)
    put("proto_text", "brackets_in_strings_and_comments.proto",
        "// {{{{\n/* [[[[ */ message D { optional string s = 1 [default = \"{{\\\"{{\"]; }\n"
        "message E { map<string, D> m = 1; }")
    put("proto_text", "option_value.proto",
        "syntax = \"proto2\"; import \"google/protobuf/descriptor.proto\";\n"
        "message O { optional O o = 1; optional int32 v = 2; }\n"
        "extend google.protobuf.FileOptions { optional O opt = 50000; }\n"
        "option (opt) = { o: { o: < v: 1 > } };")


def lua_patterns():
    def text(data, most):
        data = data.encode("latin-1") if isinstance(data, str) else data
        return bytes([-(-len(data) * 255 // most)]) + data

    # (name, call: 1 find, 2 match, 3 gmatch, 4 gsub with text, 5 gsub with a function, 6 gsub
    # with a table; plain flag, init, replacement, pattern, subject)
    seeds = [
        ("find_captures", 1, False, 1, "", "(%a+)=(%d+)", "key=42 other=7"),
        ("find_plain", 1, True, -2, "", "a.b", "xxa.bxa.b"),
        ("match_anchored", 2, False, 1, "", "^%s*(%S+)%s*$", "  word  "),
        ("match_balanced", 2, False, 3, "", "%b()", "f(a(b)c) (d"),
        ("gmatch_frontier", 3, False, 1, "", "%f[%w]%w+", "THE (quick) fox"),
        ("gmatch_empty", 3, False, 1, "", "()(.?)", "abc\0"),
        ("gsub_refs", 4, False, 2, "<%2%1%0%%>", "(%w)(%w)", "abcdef"),
        ("gsub_function", 5, False, 1, "", "(%d)(%d?)", "1 23 456"),
        ("gsub_table", 6, False, 1, "", "%l", "a-b-c"),
        ("errors", 1, False, 1, "", "[%a(%1", "abc"),
        ("backtracking", 1, False, 1, "", "a?" * 20 + "a" * 20, "a" * 20),
        ("lazy_runs", 4, False, 1, "x", "a-a-a-a-b", "a" * 200),
    ]
    for name, how, plain, init, repl, pattern, subject in seeds:
        options = (how - 1) | (0x80 if plain else 0)
        put("lua_patterns", name, bytes([options, (init * 4) & 0xFF]) + text(repl, 16) + text(pattern, 64) +
            subject.encode("latin-1"))


def platform_bags():
    product = {"pay_type": "1", "id": "p-9", "item_local_id": "gem60", "amount": "6", "desc": "A pile",
               "ratio": 10, "type": 1, "count": 60, "name": "Gems", "cp_order": "o-1"}
    put("platform_bags", "product", b"\x00" + json.dumps(product).encode())
    put("platform_bags", "product_kind_3", b"\x00" + b'{"pay_type": "3"}')
    put("platform_bags", "product_bad_price", b"\x00" + json.dumps(dict(product, amount="six")).encode())
    table = {"id": [1, 2], "package_name": ["com.other", "com.qv.client"], "xg_app_id": [1, 15],
             "xg_app_key": ["a", "b"], "xg_channel_id": ["c", "d"], "xg_channel_key": ["e", "f"]}
    put("platform_bags", "push_table", b"\x01" + json.dumps(table).encode())
    put("platform_bags", "push_table_text_id", b"\x01" + json.dumps(dict(table, xg_app_id=[1, "1e3"])).encode())
    track = json.dumps({"event_name": "open", "event_data": json.dumps({"tab": 2})}).encode()
    put("platform_bags", "track", b"\x02\x05\xff" + track)
    login = b'{"UserID": "u-1"}'
    put("platform_bags", "login", b"\x02\x03\xff" + login)


def timeline_template():
    def tree(player, commands, nested=None):
        node = {"name": "Skill_Seed", "components": [{"type": "VantaCmtTimeLineCtrl", "id": 1, "data": player}]}
        node["components"] += commands
        if nested is not None:
            node["children"] = [nested]
        return json.dumps(node)

    every = [
        {"type": "VantaCmtAnimation", "id": 10, "data": {"Start": 0, "End": 0.5, "m_Anim": 28, "FadeToNone": True}},
        {"type": "VantaCmtMove", "id": 11, "data": {"Start": 0.05, "End": 0.6, "PosType": 2, "OffsetPos": [0, 0, 3],
                                                    "Acceleration": 2}},
        {"type": "VantaCmtReturn", "id": 12, "data": {"Start": 0.6, "End": 1.0}},
        {"type": "VantaCmtRotate", "id": 13, "data": {"Start": 0, "End": 1, "RotateSpeed": 180, "Acceleration": 90}},
        {"type": "VantaCmtTurnTo", "id": 14, "data": {"Start": 0, "End": 1, "FirstTime": 0.2, "ThirdTime": 0}},
        {"type": "VantaCmtPauseAnimation", "id": 15, "data": {"Start": 0.2, "End": 0.4}},
        {"type": "VantaCmtCameraAnim", "id": 16, "data": {"Start": 0, "End": 1, "StartPos": 0, "FirstTime": 0.1}},
        {"type": "VantaCmtCameraFocus", "id": 17, "data": {"Start": 0, "End": 1, "FirstTime": 0.5, "TargetPos": 3}},
        {"type": "VantaCmtCameraNearFar", "id": 18, "data": {"Start": 0, "End": 1, "Distance": -2, "OffsetY": 1}},
        {"type": "VantaCmtCameraRotate", "id": 19, "data": {"Start": 0, "End": 1, "RotateType": 1,
                                                            "m_kRotate": [0, 30, 0], "m_eRotationAxis": 1}},
        {"type": "VantaCmtCameraFollow", "id": 20, "data": {"Start": 0, "End": 1}},
        {"type": "VantaCmtCameraScale", "id": 21, "data": {"Start": 0, "End": 1, "Fov": 20}},
        {"type": "VantaCmtCameraShake", "id": 22, "data": {"Start": 0, "End": 1, "ShakeType": 2, "Amplitude": 0.1}},
        {"type": "VantaCmtHideQuorvels", "id": 23, "data": {"Start": 0, "End": 1, "HideType": 6}},
        {"type": "VantaCmtTimeScale", "id": 24, "data": {"Start": 0, "End": 1, "TimeScaleRate": 0.5,
                                                         "FirstTime": 0.25, "ThirdTime": 0.25}},
    ]
    refs = [{"ref": c["id"]} for c in every]
    put("timeline_template", "every_command", tree({"Length": 33, "TimeLines": refs}, every))
    put("timeline_template", "loop", tree({"Length": 20, "IsLoop": True, "LoopStart": 5, "LoopEnd": 10,
                                           "CtrlBgmVolume": True, "TimeLines": refs[:3]}, every[:3]))
    put("timeline_template", "nested_refs",
        tree({"Length": 10, "TimeLines": [{"ref": 30}, None, {"ref": 1}, {"instance": 1}, 7, {"ref": "30"}]}, [],
             {"name": "Child", "components": [{"type": "VantaCmtMove", "id": 30, "data": {"End": 0.1}}]}))
    put("timeline_template", "out_of_range",
        tree({"Length": 99999999, "LoopStart": -4, "TimeLines": refs[:2]},
             [{"type": "VantaCmtAnimation", "id": 10, "data": {"Start": 1e300, "End": -1e300, "m_Anim": 99}},
              {"type": "VantaCmtMove", "id": 11, "data": {"PosType": 7, "OffsetPos": [1, "x", 3], "Acceleration": 1e9}}]))
    put("timeline_template", "zero_length", tree({"Length": 0, "TimeLines": refs[5:7]}, every[5:7]))


if __name__ == "__main__":
    for make in (frame_decoder, body_codec, bundle_reader, bundle_structured, zip_extract, json_loaders,
                 player_prefs, image_decode, wav_decode, script_chunk, proto_text, lua_patterns, platform_bags,
                 timeline_template):
        make()
