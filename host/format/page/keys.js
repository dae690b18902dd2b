// SPDX-License-Identifier: BSD-3-Clause
// The picture's keys, and the view it opens on.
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
