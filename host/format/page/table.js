// SPDX-License-Identifier: BSD-3-Clause
// The table a page of rows at a time (every row on paper), and a block's
// row brought into view in the table's own box.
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
