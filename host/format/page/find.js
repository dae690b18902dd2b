// SPDX-License-Identifier: BSD-3-Clause
// The ways to a block: a click or Enter on it or its row, the error and
// loop lists, the search, Escape, and a link to it (#block=ID).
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
