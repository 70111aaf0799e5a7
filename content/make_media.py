#!/usr/bin/env python3
"""Writes the sample content's binary media: 16x16 RGBA PNGs (an icon sheet, the emoji atlas and the update screen's
loading images, the login screen's background), short tones for the click sounds and the town's door and a 2 s music clip (16-bit mono WAV)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, w, h, pixel=None):
    """An RGBA PNG; pixel(x, y) gives each pixel's bytes (rows from the top), a colour ramp by default."""
    pixel = pixel or (lambda x, y: bytes([(x * 16) % 256, (y * 16) % 256, 128, 255]))
    rows = b''
    for y in range(h):
        rows += b'\x00' + b''.join(pixel(x, y) for x in range(w))

    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)

    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(data)


EMOJI_COLOURS = [(255, 204, 0), (255, 128, 32), (64, 192, 64), (240, 96, 160)]


def emoji_face(x, y):
    """A pixel of the emoji atlas: a face in each 32x32 cell, its eyes and smile dark."""
    cell = (y // 32) * 2 + x // 32
    cx, cy = x % 32 - 15.5, y % 32 - 15.5
    if cx * cx + cy * cy > 14.5 * 14.5:
        return bytes([0, 0, 0, 0])
    eye = (abs(cx) - 5) ** 2 + (cy + 4) ** 2 < 2.5 ** 2
    r = math.hypot(cx, cy - 1)
    smile = cy > 2 and 7 < r < 9.5
    if eye or smile:
        return bytes([60, 30, 10, 255])
    return bytes(list(EMOJI_COLOURS[cell]) + [255])


def wav(path, freq, samples):
    """A 16-bit mono WAV of the samples (floats in -1..1)."""
    data = b''.join(struct.pack('<h', max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    hdr = (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE' + b'fmt ' +
           struct.pack('<IHHIIHH', 16, 1, 1, freq, freq * 2, 2, 16) + b'data' + struct.pack('<I', len(data)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(hdr + data)


def tone(freq, count, hz, level=0.5):
    """A sine that fades out over its length, so it ends without a click."""
    return [level * (1 - i / count) * math.sin(2 * math.pi * hz * i / freq) for i in range(count)]


def music(freq, seconds):
    """Four notes of a major arpeggio, half a second each, with a soft attack and release."""
    notes = [261.63, 329.63, 392.0, 523.25]
    out = []
    per = int(freq * seconds / len(notes))
    for hz in notes:
        for i in range(per):
            env = min(1.0, i / (0.02 * freq), (per - i) / (0.05 * freq))
            out.append(0.3 * env * math.sin(2 * math.pi * hz * i / freq))
    return out


png(os.path.join(HERE, 'textures/icons.png'), 16, 16)
# The emoji atlas: four 32x32 cells, indexed by ui/UIEmojiConfig (from the top left: [e01], [e02], then
# [e03], [e04]): round faces in yellow, orange, green and pink on a clear ground.
png(os.path.join(HERE, 'textures/emoji.png'), 64, 64, emoji_face)
wav(os.path.join(HERE, 'se/201.wav'), 8000, tone(8000, 4000, 880))
wav(os.path.join(HERE, 'se/202.wav'), 8000, tone(8000, 800, 660))
# The town's door (sound id 235): a short low knock.
wav(os.path.join(HERE, 'se/235.wav'), 8000, tone(8000, 1200, 180))
wav(os.path.join(HERE, 'music/BGM_Login.wav'), 8000, music(8000, 2.0))
# The update screen's rotation: LoadingImg_1 first, then LoadingImg_2, LoadingImg_3.
for n in (1, 2, 3):
    png(os.path.join(HERE, 'package/Resources/LoadingImg/LoadingImg_%d.png' % n), 16, 16)
# The login screen's background picture, loaded from the package by the login panel.
png(os.path.join(HERE, 'package/Resources/UIPrefab/Loa_BackPage_01.png'), 16, 16)
