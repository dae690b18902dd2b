// SPDX-License-Identifier: BSD-3-Clause
// The report page's script: search, selection and its panel, the lists, the
// picture's zoom, pan and fit, and links to a block (#block=ID).
(function () {
  'use strict';
  const data = JSON.parse(document.getElementById('report-data').textContent);
  const groups = new Map();
  document.querySelectorAll('g[data-block-id]').forEach(function (g) { groups.set(g.getAttribute('data-block-id'), g); });
  const rows = new Map();
  document.querySelectorAll('tr[data-row]').forEach(function (r) { rows.set(Number(r.getAttribute('data-row')), r); });
  const status = document.getElementById('status');
  const texts = data.texts;
  // %1 and %2 replaced in one pass, so that no text put in is read again.
  function fmt(template, a, b) {
    return template.replace(/%([12])/g, function (match, n) { return String(n === '1' ? a : b); });
  }
  // A count's text: the form for one or the form for any other count.
  function counted(forms, n, b) { return fmt(forms[n === 1 ? 0 : 1], n, b); }
  // Text from the file inside a sentence, kept from reordering it.
  function iso(text) { return '\u2068' + text + '\u2069'; }
  const details = document.getElementById('details');

  function clear() {
    document.querySelectorAll('.highlight, .selected').forEach(function (e) { e.classList.remove('highlight', 'selected'); });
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
  function mark(i, cls) {
    const g = groups.get(data.blocks[i].key);
    if (g) g.classList.add(cls);
    const r = rows.get(i);
    if (r) r.classList.add(cls);
  }
  function reveal(i) {
    const r = rows.get(i);
    if (r && r.scrollIntoView) r.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }
  // Set once the picture's view is known: brings blocks into view.
  let focus = function () {};
  function highlight(list, inView) {
    clear();
    list.forEach(function (i) { mark(i, 'highlight'); });
    if (list.length > 0) reveal(list[0]);
    if (inView) focus(list);
  }
  function showDetails(b) {
    details.textContent = '';
    const h = document.createElement('h2');
    h.textContent = fmt(texts.block, b.id);
    details.appendChild(h);
    const dl = document.createElement('dl');
    const rowsOf = [[texts.id, b.id], [texts.name, b.name], [texts.type, b.type || texts.noneSet],
      [texts.level, b.level === null ? texts.notLevelled : String(b.level)],
      [texts.loop, b.loop === null ? texts.none : data.loops[b.loop].text],
      [texts.point, b.point || texts.noneSet]];
    if (b.ports !== null)
      rowsOf.push([texts.ports, counted(texts.portsText, b.ports.declared,
        b.ports.wired.length ? b.ports.wired.join(', ') : texts.none)]);
    rowsOf.forEach(function (pair) {
      const dt = document.createElement('dt');
      dt.textContent = pair[0];
      const dd = document.createElement('dd');
      dd.textContent = pair[1];
      dl.appendChild(dt);
      dl.appendChild(dd);
    });
    if (b.errors.length > 0) {
      const dt = document.createElement('dt');
      dt.textContent = texts.errors;
      const dd = document.createElement('dd');
      const ul = document.createElement('ul');
      ul.className = 'block-errors';
      b.errors.forEach(function (text) {
        const li = document.createElement('li');
        li.textContent = text;
        ul.appendChild(li);
      });
      dd.appendChild(ul);
      dl.appendChild(dt);
      dl.appendChild(dd);
    }
    details.appendChild(dl);
  }
  // A block, the blocks that feed it and those it feeds, and its loop;
  // brought into view when asked from outside the picture.
  function select(i, inView) {
    const b = data.blocks[i];
    const set = new Set([i].concat(b['in'], b.out));
    if (b.loop !== null) data.loops[b.loop].blocks.forEach(function (x) { set.add(x); });
    clear();
    set.forEach(function (x) { mark(x, 'highlight'); });
    mark(i, 'selected');
    showDetails(b);
    status.textContent = counted(texts.around, set.size, iso(b.id));
    if (inView) focus([i]);
    // The address names the block, so that it can be linked to.
    try { history.replaceState(null, '', '#block=' + encodeURIComponent(b.id)); } catch (e) { /* file: pages may refuse */ }
  }
  function activate(element, action) {
    element.addEventListener('click', function (event) { event.stopPropagation(); action(); });
    element.addEventListener('keydown', function (event) {
      if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); action(); }
    });
  }
  data.blocks.forEach(function (b, i) {
    const g = groups.get(b.key);
    if (g) {
      g.setAttribute('tabindex', '0');
      g.setAttribute('role', 'button');
      g.setAttribute('aria-label', fmt(texts.blockLabel, b.id));
      activate(g, function () { select(i, false); });
    }
    const r = rows.get(i);
    if (r) activate(r, function () { select(i, true); });
  });
  document.querySelectorAll('[data-blocks]').forEach(function (button) {
    const list = button.getAttribute('data-blocks').split(' ').filter(Boolean).map(Number);
    button.addEventListener('click', function () {
      highlight(list, true);
      status.textContent = counted(texts.listed, list.length, button.textContent);
    });
  });
  const search = document.getElementById('search');
  function matches() {
    const q = search.value.trim().toLowerCase();
    const found = [];
    if (!q) return found;
    data.blocks.forEach(function (b, i) {
      if (b.id.toLowerCase().includes(q) || b.name.toLowerCase().includes(q)) found.push(i);
    });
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
    const i = data.blocks.findIndex(function (b) { return b.id === id; });
    if (i >= 0) select(i, true);
  }

  // Zoom, pan and fit: the picture's viewBox moves, the page does not.
  const picture = document.getElementById('picture');
  const svg = picture.querySelector('svg');
  if (!svg || !svg.viewBox || !svg.viewBox.baseVal) { selectFromAddress(); return; }
  const whole = { x: svg.viewBox.baseVal.x, y: svg.viewBox.baseVal.y,
                  w: svg.viewBox.baseVal.width, h: svg.viewBox.baseVal.height };
  svg.removeAttribute('width');
  svg.removeAttribute('height');
  svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');
  let view = Object.assign({}, whole);
  function show() { svg.setAttribute('viewBox', [view.x, view.y, view.w, view.h].join(' ')); }
  // The picture's units are points; at 100% one is 4/3 of a CSS pixel.
  const kPxPerUnit = 4 / 3;
  // The whole picture, but never enlarged past 100%: a small diagram at
  // its own size, centred.
  function fit() {
    const box = svg.getBoundingClientRect();
    const bw = Math.max(1, box.width) / kPxPerUnit;
    const bh = Math.max(1, box.height) / kPxPerUnit;
    const k = Math.max(whole.w / bw, whole.h / bh, 1);
    view = { w: bw * k, h: bh * k, x: 0, y: 0 };
    view.x = whole.x + (whole.w - view.w) / 2;
    view.y = whole.y + (whole.h - view.h) / 2;
    show();
  }
  // The given blocks centred, at 100% or as far out as they need.
  focus = function (list) {
    const boxes = list.map(function (i) { return groups.get(data.blocks[i].key); }).filter(Boolean)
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
  picture.addEventListener('wheel', function (event) {
    event.preventDefault();
    const p = pointAt(event);
    zoom(event.deltaY < 0 ? 1.25 : 0.8, p.x, p.y);
  }, { passive: false });
  let drag = null;
  picture.addEventListener('pointerdown', function (event) {
    if (event.target.closest && event.target.closest('g.node, button')) return;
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
    if (event.target.closest && event.target.closest('g.node, .zoom')) return;
    deselect();
  });
  picture.addEventListener('keydown', function (event) {
    const keys = { '+': function () { zoom(1.25); }, '=': function () { zoom(1.25); }, '-': function () { zoom(0.8); },
                   '0': fit, 'ArrowLeft': function () { pan(-0.1, 0); }, 'ArrowRight': function () { pan(0.1, 0); },
                   'ArrowUp': function () { pan(0, -0.1); }, 'ArrowDown': function () { pan(0, 0.1); } };
    if (keys[event.key] && !(event.target.closest && event.target.closest('g.node') && event.key.startsWith('Arrow'))) {
      event.preventDefault();
      keys[event.key]();
    }
  });
  document.getElementById('zoom-in').addEventListener('click', function () { zoom(1.25); });
  document.getElementById('zoom-out').addEventListener('click', function () { zoom(0.8); });
  document.getElementById('zoom-fit').addEventListener('click', fit);
  fit();
  selectFromAddress();
})();
