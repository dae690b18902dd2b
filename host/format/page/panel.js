// SPDX-License-Identifier: BSD-3-Clause
// The selection and its panel: a block with its feeders, targets, loop and
// wires highlighted; the panel with its wires and the chain of wires the
// library reported as setting its level.
function deselect() {
  clear();
  status.textContent = '';
  details.textContent = '';
  const h = document.createElement('h2');
  h.textContent = texts.blockHeading;
  const p = document.createElement('p');
  p.textContent = texts.hint;
  details.appendChild(h);
  details.appendChild(p);
}
// Set once the picture's view is known: brings blocks into view.
let focus = function () {};
function highlight(list, inView) {
  clear();
  foundList = list;
  list.forEach(function (i) { found[i] = 1; });
  if (groups.size > 0) list.forEach(function (i) { const g = groups.get(i); if (g) markElement(g, ['highlight']); });
  rowElements.forEach(function (r, i) { if (found[i]) markElement(r, ['highlight']); });
  if (list.length > 0) reveal(list[0], !inView);
  if (inView) focus(list);
}
// A block's wires, by the block at their other end: "A: 0→1, 1→2".
function wireLines(list) {
  const byBlock = new Map();
  list.forEach(function (w) {
    if (!byBlock.has(w[0])) byBlock.set(w[0], []);
    byBlock.get(w[0]).push(w[1] + '→' + w[2]);
  });
  const lines = [];
  byBlock.forEach(function (ports, j) {
    lines.push(ports.length > 3 ? counted(texts.wires, ports.length, iso(blocks[j].id)) + ' (' + ports.join(', ') + ')'
      : iso(blocks[j].id) + ': ' + ports.join(', '));
  });
  return lines;
}
// The chain of level-setting wires the library reported, from level 1 up:
// each block's own wire, followed back to a block without one.
function chainOf(i) {
  const chain = [];
  for (let j = i; blocks[j].why !== null && chain.length < blocks.length; j = blocks[j].why[0])
    chain.push({ from: blocks[j].why[0], to: j, port: blocks[j].why[1] });
  return chain.reverse();
}
function addEntry(dl, term, content) {
  const dt = document.createElement('dt');
  dt.textContent = term;
  const dd = document.createElement('dd');
  if (typeof content === 'string') dd.textContent = content;
  else { dd.appendChild(content); dt.className = dd.className = 'wide'; }
  dl.appendChild(dt);
  dl.appendChild(dd);
}
function listOf(items, cls) {
  const ul = document.createElement('ul');
  ul.className = cls;
  items.forEach(function (item) {
    const li = document.createElement('li');
    if (typeof item === 'string') li.textContent = item;
    else li.appendChild(item);
    ul.appendChild(li);
  });
  return ul;
}
function showDetails(i) {
  const b = blocks[i];
  details.textContent = '';
  const h = document.createElement('h2');
  h.textContent = fmt(texts.block, b.id);
  details.appendChild(h);
  const dl = document.createElement('dl');
  addEntry(dl, texts.id, b.id);
  addEntry(dl, texts.name, b.name);
  addEntry(dl, texts.type, b.type || texts.noneSet);
  if (b.step !== null) addEntry(dl, texts.step, String(b.step));
  addEntry(dl, texts.level, b.level === null ? texts.notLevelled : String(b.level));
  if (data.chains) {
    const chain = chainOf(i);
    const link = function (text, j) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = text;
      button.addEventListener('click', function () { select(j, true); });
      return button;
    };
    addEntry(dl, texts.why, chain.length === 0 ? texts.whyNone : listOf([link(fmt(texts.whyFirst,
      iso(blocks[chain[0].from].id)), chain[0].from)].concat(chain.map(function (w) {
      return link(fmt(texts.whySets, fmt(texts.whyWire, iso(blocks[w.from].id), iso(blocks[w.to].id), w.port),
        blocks[w.to].level), w.to);
    })), 'chain'));
  }
  addEntry(dl, texts.loop, b.loop === null ? texts.none : data.loops[b.loop].text);
  addEntry(dl, texts.point, b.point || texts.noneSet);
  if (b.ports !== null)
    addEntry(dl, texts.ports, counted(texts.portsText, b.ports.declared,
      b.ports.wired.length ? b.ports.wired.join(', ') : texts.none));
  if (b['in'].length > 0) addEntry(dl, texts.inputs, listOf(wireLines(b['in']), 'wires'));
  if (b.out.length > 0) addEntry(dl, texts.outputs, listOf(wireLines(b.out), 'wires'));
  if (b.errors.length > 0) addEntry(dl, texts.errors, listOf(b.errors, 'block-errors'));
  details.appendChild(dl);
}
// The picture's one tab stop: the block last selected or moved to.
let current = -1;
function makeCurrent(i) {
  const g = groups.get(i);
  if (!g) return;
  if (current >= 0 && groups.get(current)) groups.get(current).setAttribute('tabindex', '-1');
  current = i;
  g.setAttribute('tabindex', '0');
}
// A block, the blocks that feed it and those it feeds, its loop, and the
// wires between them, each told apart; brought into view when asked from
// outside the picture.
function select(i, inView) {
  const b = blocks[i];
  clear();
  const around = new Set([i]);
  if (b.loop !== null) {
    const loop = data.loops[b.loop];
    loop.blocks.forEach(function (x) { around.add(x); mark(x, ['highlight', 'member']); });
    loop.cycle.forEach(function (w) { markWires(w[0], w[1], 'wire-loop'); });
  }
  b['in'].forEach(function (w) { around.add(w[0]); mark(w[0], ['highlight', 'feeder']); markWires(w[0], i, 'wire-in'); });
  b.out.forEach(function (w) { around.add(w[0]); mark(w[0], ['highlight', 'target']); markWires(i, w[0], 'wire-out'); });
  mark(i, ['highlight', 'selected']);
  makeCurrent(i);
  showDetails(i);
  status.textContent = counted(texts.around, around.size, iso(b.id));
  if (inView) { reveal(i); focus([i]); }
  // The address names the block, so that it can be linked to.
  try { history.replaceState(null, '', '#block=' + encodeURIComponent(b.id)); } catch (e) { /* file: pages may refuse */ }
}
