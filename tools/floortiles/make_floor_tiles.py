#!/usr/bin/env python3
# Writes the floor and wall tiles of the shipped skins. Every mark that crosses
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
def crack(rng, x, y, length, n=5):
    pts = [(x, y)]
    a = rng.uniform(0, 2 * math.pi)
    for _ in range(n):
        a += rng.uniform(-0.8, 0.8)
        x += math.cos(a) * length / n
        y += math.sin(a) * length / n
        pts.append((x, y))
    return pts
def tile(name, comment, base, layers, seed, cracks=None):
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
    # Thin fissures over the stones, wrapped like the marks.
    if cracks:
        count, length, colour, width = cracks
        for _ in range(count):
            pts = crack(rng, rng.uniform(0, S), rng.uniform(0, S), rng.uniform(length / 2, length))
            for dx in (-S, 0, S):
                for dy in (-S, 0, S):
                    moved = [(px + dx, py + dy) for px, py in pts]
                    if any(-2 < px < S + 2 and -2 < py < S + 2 for px, py in moved):
                        d = "M" + " L".join("%.2f,%.2f" % q for q in moved)
                        out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round" opacity="0.8"/>' % (d, colour, width))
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
# The rock inside the walls, in each skin's wall colour: larger, harder faces than the floors.
tile(os.path.join(OUT, 'cavewall.svg'), 'Cave wall: fractured brown rock in broad faces; tiles on every side.', '#4a3c2e',
     [(10, 14, 26, ['#54442f', '#3f3326'], 0.6),
      (22, 4, 8, ['#5c4b37', '#3a2f24'], 0.7),
      (50, 0.8, 1.8, ['#66543e', '#2f271e'], 0.7)], 41, (9, 40, '#2a2119', 1.2))
tile(os.path.join(OUT, 'hatcherywall.svg'), 'Hatchery wall: dark flesh-coloured rock veined by the hive; tiles on every side.', '#3b1f33',
     [(10, 14, 26, ['#46263d', '#32192b'], 0.6),
      (20, 4, 8, ['#52304a', '#2a1524'], 0.7),
      (50, 0.8, 1.8, ['#6a3a5c', '#24111e'], 0.7)], 53, (10, 44, '#7a3060', 1.0))
tile(os.path.join(OUT, 'junglewall.svg'), 'Jungle wall: moss over dark stone, roots running through it; tiles on every side.', '#2f4a26',
     [(10, 14, 26, ['#37552c', '#28401f'], 0.6),
      (24, 4, 8, ['#3e5e31', '#243a1c', '#3b3a22'], 0.7),
      (55, 0.8, 1.8, ['#4a6e3a', '#1e3018'], 0.7)], 67, (8, 46, '#4a3a22', 1.6))
