#!/usr/bin/env python3
# Writes the three floor tiles of the shipped skins. Every mark that crosses
# an edge is drawn again on the far side, so each tile repeats seamlessly.
import random, math
S = 128
def blob(rng, cx, cy, r, n=7):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * rng.uniform(0.7, 1.15)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d = "M%.2f,%.2f " % pts[0]
    for i in range(1, n + 1):
        p = pts[i % n]; q = pts[(i - 1) % n]
        mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
        d += "Q%.2f,%.2f %.2f,%.2f " % (q[0], q[1], mx, my)
    return d + "Z"
def wrapped(cx, cy, r):
    for dx in (-S, 0, S):
        for dy in (-S, 0, S):
            x, y = cx + dx, cy + dy
            if x + r * 1.2 > 0 and x - r * 1.2 < S and y + r * 1.2 > 0 and y - r * 1.2 < S:
                yield x, y
def tile(name, comment, base, layers, seed):
    rng = random.Random(seed)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (S, S, S, S),
           '  <!-- %s -->' % comment,
           '  <rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (S, S, base)]
    for count, rmin, rmax, colours, opacity in layers:
        for _ in range(count):
            cx, cy, r = rng.uniform(0, S), rng.uniform(0, S), rng.uniform(rmin, rmax)
            colour = rng.choice(colours)
            shape_seed = rng.random()
            for x, y in wrapped(cx, cy, r):
                out.append('  <path d="%s" fill="%s" opacity="%.2f"/>' % (blob(random.Random(shape_seed), x, y, r), colour, opacity))
    out.append('</svg>')
    open(name, 'w').write('\n'.join(out) + '\n')
import os
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'game', 'Data', 'art', 'main')
tile(os.path.join(OUT, 'cavefloor.svg'), 'Cave floor: dusty sand with grit and flat stones; tiles on every side.', '#7d6e5a',
     [(14, 10, 22, ['#857560', '#766754'], 0.5),
      (18, 2.5, 5, ['#6c5e4c', '#8e7e68'], 0.8),
      (70, 0.6, 1.4, ['#5e5242', '#9a8a72'], 0.7)], 11)
tile(os.path.join(OUT, 'hatcheryfloor.svg'), 'Hatchery floor: mossy ground streaked with the hive\'s growth; tiles on every side.', '#4c5a36',
     [(12, 10, 22, ['#55633c', '#44502f'], 0.5),
      (14, 3, 6, ['#5e3b52', '#3d472a'], 0.6),
      (60, 0.6, 1.5, ['#6b4a60', '#37412a', '#5f6e45'], 0.7)], 23)
tile(os.path.join(OUT, 'junglefloor.svg'), 'Jungle floor: leaf litter over dark soil; tiles on every side.', '#5b7a3e',
     [(14, 10, 22, ['#638444', '#506d37'], 0.5),
      (24, 2.5, 5.5, ['#4a6332', '#6e8a48', '#5d5a34'], 0.75),
      (70, 0.6, 1.4, ['#3f5529', '#7a9650'], 0.7)], 37)
