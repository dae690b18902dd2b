// SPDX-License-Identifier: BSD-3-Clause
// The minimap: the whole picture small in a corner, the part in view
// framed; a click or a drag there moves the view. Shown only where the
// whole, fitted, would be too small to read.
// Its longer side, in CSS pixels: smaller on a narrow screen.
const kMinimapPx = window.matchMedia && window.matchMedia('(max-width: 48rem)').matches ? 96 : 160;
const ns = 'http://www.w3.org/2000/svg';
const graph = svg.querySelector('g.graph');
const minimap = document.createElement('div');
minimap.className = 'minimap';
minimap.setAttribute('aria-hidden', 'true');
const mapSvg = document.createElementNS(ns, 'svg');
mapSvg.setAttribute('viewBox', [whole.x, whole.y, whole.w, whole.h].join(' '));
const aspect = whole.w / Math.max(1, whole.h);
mapSvg.style.width = Math.max(24, aspect >= 1 ? kMinimapPx : kMinimapPx * aspect) + 'px';
mapSvg.style.height = Math.max(24, aspect >= 1 ? kMinimapPx / aspect : kMinimapPx) + 'px';
const frame = document.createElementNS(ns, 'rect');
frame.setAttribute('class', 'frame');
// Each block a box, so that a thousand stay visible where their lines would not.
if (graph) {
  const boxes = document.createElementNS(ns, 'g');
  if (graph.getAttribute('transform')) boxes.setAttribute('transform', graph.getAttribute('transform'));
  groups.forEach(function (g) {
    const b = g.getBBox();
    const r = document.createElementNS(ns, 'rect');
    r.setAttribute('x', b.x);
    r.setAttribute('y', b.y);
    r.setAttribute('width', b.width);
    r.setAttribute('height', b.height);
    boxes.appendChild(r);
  });
  mapSvg.appendChild(boxes);
}
mapSvg.appendChild(frame);
minimap.appendChild(mapSvg);
picture.appendChild(minimap);
function mapPoint(event) {
  const m = mapSvg.getScreenCTM();
  if (!m) return null;
  const p = new DOMPoint(event.clientX, event.clientY).matrixTransform(m.inverse());
  return { x: p.x, y: p.y };
}
let mapDrag = false;
function moveTo(event) {
  const p = mapPoint(event);
  if (!p) return;
  view.x = p.x - view.w / 2;
  view.y = p.y - view.h / 2;
  show();
}
minimap.addEventListener('pointerdown', function (event) {
  event.stopPropagation();
  mapDrag = true;
  if (minimap.setPointerCapture) minimap.setPointerCapture(event.pointerId);
  moveTo(event);
});
minimap.addEventListener('pointermove', function (event) { if (mapDrag) moveTo(event); });
minimap.addEventListener('pointerup', function () { mapDrag = false; });
minimap.addEventListener('click', function (event) { event.stopPropagation(); });
function show() {
  svg.setAttribute('viewBox', [view.x, view.y, view.w, view.h].join(' '));
  frame.setAttribute('x', view.x);
  frame.setAttribute('y', view.y);
  frame.setAttribute('width', view.w);
  frame.setAttribute('height', view.h);
  frame.setAttribute('stroke-width', Math.max(whole.w, whole.h) / kMinimapPx * 2);
}
