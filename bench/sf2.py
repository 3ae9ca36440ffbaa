"""A SoundFont 2 of one preset (bank 0, program 0) over one instrument that plays one looped 16-bit
sample on every key: mono, or a linked left and right pair panned hard to their sides. The
comparison scripts make it from the very sample the engine plays, so both players read the same
frames. read_wav gives a PCM WAV's frames and, where it has a "smpl" chunk, its root key and first
loop."""
import struct


def read_wav(path):
    """(rate, sides, root_key or None, (loop_start, loop_end) or None) of a 16-bit PCM WAV; the
    loop end is one past its last frame."""
    data = open(path, 'rb').read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        raise ValueError('%s: not a WAV file' % path)
    rate, channels, frames, root, loop = 0, 0, b'', None, None
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b'fmt ':
            form, channels, rate = struct.unpack('<HHI', body[:8])
            bits = struct.unpack('<H', body[14:16])[0]
            if form != 1 or bits != 16:
                raise ValueError('%s: not 16-bit PCM' % path)
        elif tag == b'data':
            frames = body
        elif tag == b'smpl' and len(body) >= 36:
            root = struct.unpack('<I', body[12:16])[0]
            if struct.unpack('<I', body[28:32])[0] > 0 and len(body) >= 60:
                first, last = struct.unpack('<II', body[44:52])
                loop = (first, last + 1)
        at += 8 + size + (size & 1)
    if not channels or not frames:
        raise ValueError('%s: no format or no frames' % path)
    values = struct.unpack('<%dh' % (len(frames) // 2), frames[:len(frames) // 2 * 2])
    return rate, [list(values[c::channels]) for c in range(channels)], root, loop


def _chunk(tag, body):
    return tag + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')


def _name20(text):
    return text.encode().ljust(20, b'\0')


def write(path, sides, rate, loop_start, loop_end, root_key, generators=()):
    """Writes the SoundFont. generators are (generator, value) pairs every zone gets, before its
    sample modes (54: looped), root key (58) and sample (53, last)."""
    frames = len(sides[0])
    info = _chunk(b'ifil', struct.pack('<HH', 2, 1)) + _chunk(b'isng', b'EMU8000\0') + _chunk(b'INAM', b'Bench\0')
    smpl = _chunk(b'smpl', b''.join(struct.pack('<%dh' % frames, *side) + b'\0' * 92 for side in sides))
    phdr = (_name20('Bench') + struct.pack('<HHHIII', 0, 0, 0, 0, 0, 0) + _name20('EOP') +
            struct.pack('<HHHIII', 0, 0, 1, 0, 0, 0))
    pbag = struct.pack('<HH', 0, 0) + struct.pack('<HH', 1, 0)
    pgen = struct.pack('<HH', 41, 0) + struct.pack('<HH', 0, 0)
    inst = _name20('Bench') + struct.pack('<H', 0) + _name20('EOI') + struct.pack('<H', len(sides))
    zones = [[(17, -500), (53, 0)], [(17, 500), (53, 1)]] if len(sides) == 2 else [[(53, 0)]]
    ibag, igen, count = b'', b'', 0
    for zone in zones:
        gens = zone[:-1] + list(generators) + [(54, 1), (58, root_key)] + zone[-1:]
        ibag += struct.pack('<HH', count, 0)
        igen += b''.join(struct.pack('<HH', g, v & 0xFFFF) for g, v in gens)
        count += len(gens)
    ibag += struct.pack('<HH', count, 0)
    igen += struct.pack('<HH', 0, 0)
    if len(sides) == 1:
        shdr = _name20('Bench') + struct.pack('<IIIIIBbHH', 0, frames, loop_start, loop_end, rate, root_key, 0, 0, 1)
    else:
        right = frames + 46
        shdr = (_name20('BenchL') + struct.pack('<IIIIIBbHH', 0, frames, loop_start, loop_end, rate, root_key, 0,
                                                1, 4) +
                _name20('BenchR') + struct.pack('<IIIIIBbHH', right, right + frames, right + loop_start,
                                                right + loop_end, rate, root_key, 0, 0, 2))
    shdr += _name20('EOS') + struct.pack('<IIIIIBbHH', 0, 0, 0, 0, 0, 0, 0, 0, 0)
    pdta = b''.join(_chunk(t, b) for t, b in [(b'phdr', phdr), (b'pbag', pbag), (b'pmod', b'\0' * 10),
                                              (b'pgen', pgen), (b'inst', inst), (b'ibag', ibag),
                                              (b'imod', b'\0' * 10), (b'igen', igen), (b'shdr', shdr)])
    body = (b'sfbk' + _chunk(b'LIST', b'INFO' + info) + _chunk(b'LIST', b'sdta' + smpl) +
            _chunk(b'LIST', b'pdta' + pdta))
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)
