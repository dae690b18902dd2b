// SPDX-License-Identifier: BSD-3-Clause
// The page script's first part: the data the program put in, the picture's
// blocks and wires by index, the words' formatting, and what is highlighted.
// The parts are one script, in the order host/CMakeLists.txt lists them (embed.cmake).
const data = JSON.parse(document.getElementById('report-data').textContent);
const blocks = data.blocks;
const texts = data.texts;
const status = document.getElementById('status');
const details = document.getElementById('details');
const byId = new Map();
blocks.forEach(function (b, i) { byId.set(b.id, i); });
const groups = new Map();
document.querySelectorAll('g[data-block-id]').forEach(function (g) {
  const i = byId.get(g.getAttribute('data-block-id'));
  if (i !== undefined) groups.set(i, g);
});
// The picture's edges by their blocks: an edge's id is "wFROM_TO_N".
const edges = new Map();
document.querySelectorAll('g.edge[id^="w"]').forEach(function (g) {
  const m = /^w(\d+)_(\d+)_\d+$/.exec(g.id);
  if (!m) return;
  const key = m[1] + '>' + m[2];
  if (!edges.has(key)) edges.set(key, []);
  edges.get(key).push(g);
});
// %1 to %4 replaced in one pass, so that no text put in is read again.
function fmt(template) {
  const args = arguments;
  return template.replace(/%([1-4])/g, function (match, n) { return String(args[Number(n)]); });
}
// A count's text: the form for one or the form for any other count.
function counted(forms, n, b) { return fmt(forms[n === 1 ? 0 : 1], n, b); }
// Text from the file inside a sentence, kept from reordering it.
function iso(text) { return '\u2068' + text + '\u2069'; }

// What is highlighted, kept for rows not yet made: the blocks found or
// listed as flags (a search may find all 100,000), a selection's few
// blocks with their parts.
const roles = new Map();
const found = new Uint8Array(blocks.length);
let foundList = [];
let marked = [];
function markElement(e, cls) { e.classList.add.apply(e.classList, cls); marked.push(e); }
function clear() {
  marked.forEach(function (e) {
    e.classList.remove('highlight', 'selected', 'feeder', 'target', 'member', 'wire-in', 'wire-out', 'wire-loop');
  });
  marked = [];
  roles.clear();
  foundList.forEach(function (i) { found[i] = 0; });
  foundList = [];
}
function mark(i, cls) {
  const list = (roles.get(i) || []).concat(cls);
  roles.set(i, list);
  const g = groups.get(i);
  if (g) markElement(g, cls);
  const r = rowElements.get(i);
  if (r) markElement(r, cls);
}
function markWires(from, to, cls) {
  (edges.get(from + '>' + to) || []).forEach(function (g) { markElement(g, [cls]); });
}
