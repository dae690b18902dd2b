// SPDX-License-Identifier: BSD-3-Clause
// The picture's view: fit, zoom around a point, pan, blocks brought into
// view, and the pointer's wheel, drag and background click.
// The picture's units are points; at 100% one is 4/3 of a CSS pixel.
const kPxPerUnit = 4 / 3;
// The whole picture, but never enlarged past 100%: a small diagram at
// its own size, centred. True when the whole is too small to read.
// Past this the whole, fitted, is too small to read (a 14 pt label under 5 px).
const kReadable = 0.35;
function fit() {
  const box = svg.getBoundingClientRect();
  const bw = Math.max(1, box.width) / kPxPerUnit;
  const bh = Math.max(1, box.height) / kPxPerUnit;
  const k = Math.max(whole.w / bw, whole.h / bh, 1);
  minimap.hidden = 1 / k >= kReadable;
  view = { w: bw * k, h: bh * k, x: 0, y: 0 };
  view.x = whole.x + (whole.w - view.w) / 2;
  view.y = whole.y + (whole.h - view.h) / 2;
  show();
  return !minimap.hidden;
}
// The given blocks centred, at 100% or as far out as they need.
focus = function (list) {
  const boxes = list.map(function (i) { return groups.get(i); }).filter(Boolean)
    .map(function (g) { return g.getBoundingClientRect(); });
  if (boxes.length === 0) return;
  const box = svg.getBoundingClientRect();
  const scale = Math.max(view.w / box.width, view.h / box.height);
  const ox = (box.width * scale - view.w) / 2;
  const oy = (box.height * scale - view.h) / 2;
  const toView = function (px, py) {
    return { x: view.x + (px - box.left) * scale - ox, y: view.y + (py - box.top) * scale - oy };
  };
  const a = toView(Math.min.apply(null, boxes.map(function (r) { return r.left; })),
    Math.min.apply(null, boxes.map(function (r) { return r.top; })));
  const b = toView(Math.max.apply(null, boxes.map(function (r) { return r.right; })),
    Math.max.apply(null, boxes.map(function (r) { return r.bottom; })));
  const bw = Math.max(1, box.width) / kPxPerUnit;
  const bh = Math.max(1, box.height) / kPxPerUnit;
  const k = Math.max((b.x - a.x) * 1.2 / bw, (b.y - a.y) * 1.2 / bh, 1);
  view = { w: bw * k, h: bh * k, x: (a.x + b.x) / 2 - bw * k / 2, y: (a.y + b.y) / 2 - bh * k / 2 };
  show();
};
function inView(i) {
  const r = groups.get(i).getBoundingClientRect();
  const p = svg.getBoundingClientRect();
  return r.left >= p.left && r.right <= p.right && r.top >= p.top && r.bottom <= p.bottom;
}
// By factor f around the point (px, py) of the picture, in its units.
function zoom(f, px, py) {
  const w = Math.min(whole.w * 4, Math.max(whole.w / 400, view.w / f));
  const k = w / view.w;
  if (px === undefined) { px = view.x + view.w / 2; py = view.y + view.h / 2; }
  view = { x: px - (px - view.x) * k, y: py - (py - view.y) * k, w: w, h: view.h * k };
  show();
}
function pan(dx, dy) { view.x += dx * view.w; view.y += dy * view.h; show(); }
function pointAt(event) {
  const box = svg.getBoundingClientRect();
  const scale = Math.max(view.w / box.width, view.h / box.height);
  const ox = (box.width * scale - view.w) / 2;
  const oy = (box.height * scale - view.h) / 2;
  return { x: view.x + (event.clientX - box.left) * scale - ox, y: view.y + (event.clientY - box.top) * scale - oy, scale: scale };
}
// The nearest block in an arrow's direction, on screen: along the arrow
// counts once, across it twice.
function nearest(from, dx, dy) {
  const centre = function (g) { const r = g.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; };
  const c = centre(groups.get(from));
  let best = -1;
  let bestScore = Infinity;
  groups.forEach(function (g, i) {
    if (i === from) return;
    const p = centre(g);
    const along = (p.x - c.x) * dx + (p.y - c.y) * dy;
    if (along <= 0.5) return;
    const score = along + 2 * Math.abs((p.x - c.x) * dy - (p.y - c.y) * dx);
    if (score < bestScore) { bestScore = score; best = i; }
  });
  return best;
}
picture.addEventListener('wheel', function (event) {
  event.preventDefault();
  const p = pointAt(event);
  zoom(event.deltaY < 0 ? 1.25 : 0.8, p.x, p.y);
}, { passive: false });
let drag = null;
picture.addEventListener('pointerdown', function (event) {
  if (event.target.closest && event.target.closest('g.node, button, .minimap')) return;
  drag = { x: event.clientX, y: event.clientY, moved: false, scale: pointAt(event).scale };
});
picture.addEventListener('pointermove', function (event) {
  if (!drag) return;
  const dx = event.clientX - drag.x;
  const dy = event.clientY - drag.y;
  if (Math.abs(dx) + Math.abs(dy) > 3) drag.moved = true;
  if (!drag.moved) return;
  view.x -= dx * drag.scale;
  view.y -= dy * drag.scale;
  drag.x = event.clientX;
  drag.y = event.clientY;
  show();
});
picture.addEventListener('pointerup', function () { setTimeout(function () { drag = null; }, 0); });
// A click on the background, not at the end of a drag, deselects.
picture.addEventListener('click', function (event) {
  if (drag && drag.moved) return;
  if (event.target.closest && event.target.closest('g.node, .zoom, .legend, .minimap')) return;
  deselect();
});
