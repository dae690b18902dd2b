// SPDX-License-Identifier: BSD-3-Clause
// The report page's script: search, selection and its panel (with the chain
// of wires the library reported as setting the block's level), the table a
// page of rows at a time, the lists, the picture's highlights, keyboard,
// level columns, zoom, pan and fit, and links to a block (#block=ID).
(function () {
  'use strict';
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

  // The table: its rows in sequence order, made a page at a time.
  const kPageRows = 250;
  const tbody = document.querySelector('#levels tbody');
  const pager = document.getElementById('pager');
  const rowElements = new Map();
  const placeOf = new Int32Array(blocks.length);
  data.rows.forEach(function (b, at) { placeOf[b] = at; });
  let page = -1;
  function makeRow(i) {
    const b = blocks[i];
    const tr = document.createElement('tr');
    tr.setAttribute('data-row', String(i));
    tr.tabIndex = 0;
    [b.step === null ? '' : String(b.step), b.level === null ? '–' : String(b.level), b.id, b.name, b.type,
      b.loop === null ? '' : String(b.loop + 1)].forEach(function (text) {
      const td = document.createElement('td');
      td.textContent = text;
      tr.appendChild(td);
    });
    const cls = roles.get(i);
    if (cls) markElement(tr, cls);
    else if (found[i]) markElement(tr, ['highlight']);
    rowElements.set(i, tr);
    return tr;
  }
  function showRows(from, to) {
    rowElements.clear();
    const fragment = document.createDocumentFragment();
    for (let at = from; at < to; ++at) fragment.appendChild(makeRow(data.rows[at]));
    tbody.textContent = '';
    tbody.appendChild(fragment);
  }
  function showPage(n) {
    n = Math.max(0, Math.min(n, Math.ceil(data.rows.length / kPageRows) - 1));
    if (n === page) return;
    page = n;
    const from = n * kPageRows;
    const to = Math.min(data.rows.length, from + kPageRows);
    showRows(from, to);
    pager.hidden = data.rows.length <= kPageRows;
    document.getElementById('page-rows').textContent = fmt(texts.rows, from + 1, to, data.rows.length);
    document.getElementById('page-back').disabled = n === 0;
    document.getElementById('page-on').disabled = to === data.rows.length;
  }
  document.getElementById('page-back').addEventListener('click', function () { showPage(page - 1); });
  document.getElementById('page-on').addEventListener('click', function () { showPage(page + 1); });
  // Paper gets every row; the screen its page again after.
  window.addEventListener('beforeprint', function () { showRows(0, data.rows.length); page = -1; });
  window.addEventListener('afterprint', function () { showPage(0); });
  showPage(0);
  // A block's row shown in the table's own box; the page stays where it is.
  const tableBox = document.getElementById('table-box');
  // While typing the page stays (the status counts the matches; Enter goes to the first).
  function reveal(i, onPage) {
    if (!onPage) showPage(Math.floor(placeOf[i] / kPageRows));
    const r = rowElements.get(i);
    if (!r) return;
    const box = tableBox.getBoundingClientRect();
    const row = r.getBoundingClientRect();
    const head = tbody.getBoundingClientRect().top - tableBox.querySelector('thead').getBoundingClientRect().top;
    if (row.top < box.top + head) tableBox.scrollTop -= box.top + head - row.top;
    else if (row.bottom > box.bottom) tableBox.scrollTop += row.bottom - box.bottom;
  }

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
  function activate(element, action) {
    element.addEventListener('click', function (event) { event.stopPropagation(); action(event); });
    element.addEventListener('keydown', function (event) {
      if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); action(event); }
    });
  }
  groups.forEach(function (g, i) {
    g.setAttribute('tabindex', '-1');
    g.setAttribute('role', 'button');
    g.setAttribute('aria-label', fmt(texts.blockLabel, blocks[i].id));
    activate(g, function () { select(i, false); });
  });
  for (let at = 0; at < data.rows.length && current < 0; ++at) makeCurrent(data.rows[at]);
  activate(tbody, function (event) {
    const tr = event.target.closest && event.target.closest('tr[data-row]');
    if (tr) select(Number(tr.getAttribute('data-row')), true);
  });
  document.querySelectorAll('[data-blocks]').forEach(function (button) {
    const list = button.getAttribute('data-blocks').split(' ').filter(Boolean).map(Number);
    button.addEventListener('click', function () {
      highlight(list, true);
      status.textContent = counted(texts.listed, list.length, button.textContent);
    });
  });
  const search = document.getElementById('search');
  const ids = blocks.map(function (b) { return b.id.toLowerCase(); });
  const names = blocks.map(function (b) { return b.name.toLowerCase(); });
  function matches() {
    const q = search.value.trim().toLowerCase();
    const found = [];
    if (!q) return found;
    for (let i = 0; i < blocks.length; ++i)
      if (ids[i].includes(q) || names[i].includes(q)) found.push(i);
    return found;
  }
  search.addEventListener('input', function () {
    const found = matches();
    if (!search.value.trim()) { clear(); status.textContent = ''; return; }
    highlight(found, false);
    status.textContent = counted(texts.matches, found.length);
  });
  // Enter takes the first match, as a search box does.
  search.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    const found = matches();
    if (found.length > 0) select(found[0], true);
  });
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') deselect();
  });

  // A link to a block (#block=ID) opens the page with it selected.
  function selectFromAddress() {
    const hash = location.hash;
    if (!hash.startsWith('#block=')) return;
    let id;
    try { id = decodeURIComponent(hash.slice(7)); } catch (e) { return; }
    const i = byId.get(id);
    if (i !== undefined) select(i, true);
  }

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
  svg.removeAttribute('width');
  svg.removeAttribute('height');
  svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');
  let view = Object.assign({}, whole);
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
  // On a block, the arrows go to the next block that way (Shift+arrow pans);
  // + and - zoom, 0 fits.
  const kArrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  picture.addEventListener('keydown', function (event) {
    const arrow = kArrows[event.key];
    const onBlock = event.target.closest && event.target.closest('g.node');
    if (arrow && onBlock && !event.shiftKey) {
      event.preventDefault();
      const next = nearest(current, arrow[0], arrow[1]);
      if (next < 0) return;
      select(next, false);
      groups.get(next).focus();
      if (!inView(next)) focus([next]);
      return;
    }
    const keys = { '+': function () { zoom(1.25); }, '=': function () { zoom(1.25); }, '-': function () { zoom(0.8); },
                   '0': fit };
    const act = arrow ? function () { pan(arrow[0] * 0.1, arrow[1] * 0.1); } : keys[event.key];
    if (act && !(event.target.closest && event.target.closest('button'))) {
      event.preventDefault();
      act();
    }
  });
  document.getElementById('zoom-in').addEventListener('click', function () { zoom(1.25); });
  document.getElementById('zoom-out').addEventListener('click', function () { zoom(0.8); });
  document.getElementById('zoom-fit').addEventListener('click', fit);
  // Opened on a readable view: the whole when it reads, else its first
  // levels at 100%, with the minimap for the rest (Fit shows the whole).
  if (fit()) {
    view.w = svg.getBoundingClientRect().width / kPxPerUnit;
    view.h = svg.getBoundingClientRect().height / kPxPerUnit;
    view.x = whole.x;
    view.y = whole.y;
    show();
  }
  selectFromAddress();
})();
