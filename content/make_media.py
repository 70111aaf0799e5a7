#!/usr/bin/env python3
"""Writes the sample content's binary media: 16x16 RGBA PNGs (an icon sheet and the update screen's
loading images) and two silent 16-bit WAV clips."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, w, h):
    rows = b''
    for y in range(h):
        rows += b'\x00' + b''.join(bytes([(x * 16) % 256, (y * 16) % 256, 128, 255]) for x in range(w))

    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)

    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(data)


def wav(path, freq, samples):
    data = b'\x00\x00' * samples
    hdr = (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE' + b'fmt ' +
           struct.pack('<IHHIIHH', 16, 1, 1, freq, freq * 2, 2, 16) + b'data' + struct.pack('<I', len(data)))
    with open(path, 'wb') as f:
        f.write(hdr + data)


png(os.path.join(HERE, 'textures/icons.png'), 16, 16)
wav(os.path.join(HERE, 'se/201.wav'), 8000, 4000)
wav(os.path.join(HERE, 'se/202.wav'), 8000, 800)
# The update screen's rotation: LoadingImg_1 first, then LoadingImg_2, LoadingImg_3.
for n in (1, 2, 3):
    png(os.path.join(HERE, 'package/Resources/LoadingImg/LoadingImg_%d.png' % n), 16, 16)
