// SPDX-License-Identifier: BSD-3-Clause
// The picture's part begins here (without a picture the page is done): its
// view's first box, and levels as columns.
const picture = document.getElementById('picture');
const svg = picture.querySelector('svg');
if (!svg || !svg.viewBox || !svg.viewBox.baseVal) { selectFromAddress(); return; }
const whole = { x: svg.viewBox.baseVal.x, y: svg.viewBox.baseVal.y,
                w: svg.viewBox.baseVal.width, h: svg.viewBox.baseVal.height };
// Levels as columns: a band behind each level's blocks, its label above.
(function () {
  const graph = svg.querySelector('g.graph');
  if (!graph || blocks.length === 0 || blocks[0].level === null) return;
  const spans = new Map();
  groups.forEach(function (g, i) {
    const box = g.getBBox();
    const span = spans.get(blocks[i].level) || { left: Infinity, right: -Infinity };
    span.left = Math.min(span.left, box.x);
    span.right = Math.max(span.right, box.x + box.width);
    spans.set(blocks[i].level, span);
  });
  const top = graph.getBBox();
  const kLabel = 18;
  const ns = 'http://www.w3.org/2000/svg';
  const layer = document.createElementNS(ns, 'g');
  layer.setAttribute('class', 'levels');
  Array.from(spans.keys()).sort(function (a, b) { return a - b; }).forEach(function (level, n) {
    const span = spans.get(level);
    const band = document.createElementNS(ns, 'rect');
    band.setAttribute('x', span.left - 4);
    band.setAttribute('y', top.y - kLabel);
    band.setAttribute('width', span.right - span.left + 8);
    band.setAttribute('height', top.height + kLabel);
    band.setAttribute('class', n % 2 === 0 ? 'band' : 'band odd');
    const label = document.createElementNS(ns, 'text');
    label.setAttribute('x', (span.left + span.right) / 2);
    label.setAttribute('y', top.y - 5);
    label.setAttribute('text-anchor', 'middle');
    label.textContent = fmt(texts.levelLabel, level);
    layer.appendChild(band);
    layer.appendChild(label);
  });
  // Above Graphviz's white ground, behind everything else.
  const ground = graph.querySelector(':scope > polygon');
  graph.insertBefore(layer, ground ? ground.nextSibling : graph.firstChild);
  whole.y -= kLabel;
  whole.h += kLabel;
})();
// The view, in the picture's units, from here on the svg's viewBox.
svg.removeAttribute('width');
svg.removeAttribute('height');
svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');
let view = Object.assign({}, whole);
