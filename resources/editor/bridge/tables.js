// Tables: insert, read and change their attributes, rows, columns and cells.
Object.assign(marletEditor, {
  buildTableAttrs: function (el, t) {
    if (t.width > 0) el.setAttribute('width', String(t.width) + (t.widthInPercent ? '%' : ''));
    el.setAttribute('border', String(t.borderSize || 0));
    el.setAttribute('cellspacing', String(t.cellSpacing || 0));
    el.setAttribute('cellpadding', String(t.cellPadding || 0));
    var setOrClear = function (name, v) { if (v) el.setAttribute(name, String(v)); else el.removeAttribute(name); };
    setOrClear('align', t.align);
    setOrClear('bordercolor', t.borderColor);
    setOrClear('bgcolor', t.bgColor);
    setOrClear('background', t.background);
  },

  buildCellAttrs: function (el, c) {
    var setOrClear = function (name, v) { if (v) el.setAttribute(name, String(v)); else el.removeAttribute(name); };
    setOrClear('align', c.align);
    setOrClear('valign', c.vAlign);
    if (c.noWrap) el.setAttribute('nowrap', ''); else el.removeAttribute('nowrap');
    setOrClear('bordercolor', c.borderColor);
    setOrClear('bgcolor', c.bgColor);
    setOrClear('background', c.background);
  },

  newCell: function (like) {
    var td = document.createElement(like && like.tagName === 'TH' ? 'th' : 'td');
    if (like) for (var i = 0; i < like.attributes.length; ++i) {
      var at = like.attributes[i];
      if (at.name !== 'colspan' && at.name !== 'rowspan' && at.name !== 'id') td.setAttribute(at.name, at.value);
    }
    td.appendChild(document.createElement('br'));
    return td;
  },

  setCaption: function (table, text) {
    var cap = table.caption;
    if (text) {
      if (!cap) cap = table.createCaption();
      if (cap.textContent !== text) cap.textContent = text;
    } else if (cap) {
      table.deleteCaption();
    }
  },

  insertTable: function (a) {
    var self = marletEditor;
    var t = document.createElement('table');
    self.buildTableAttrs(t, a.table);
    self.setCaption(t, a.caption);
    var body = document.createElement('tbody');
    for (var r = 0; r < a.rows; ++r) {
      var tr = document.createElement('tr');
      for (var c = 0; c < a.cols; ++c) {
        var td = document.createElement('td');
        self.buildCellAttrs(td, a.cell);
        td.appendChild(document.createElement('br'));
        tr.appendChild(td);
      }
      body.appendChild(tr);
    }
    t.appendChild(body);
    var index = self.tablesBeforeCaret();
    var ok = self.insertElement(t);
    var placed = document.querySelectorAll('table')[index];
    if (placed) {
      self.fixCaption(placed, a.caption);
      var first = placed.querySelector('td, th');
      if (first) self.caretInCell(first);
    }
    self.schedulePush();
    return ok;
  },

  // How many tables start before the caret: the index the next inserted table will have.
  tablesBeforeCaret: function () {
    var sel = document.getSelection();
    if (!sel || !sel.rangeCount) return 0;
    var r = sel.getRangeAt(0);
    var all = document.querySelectorAll('table');
    var n = 0;
    for (var i = 0; i < all.length; ++i) {
      var probe = document.createRange();
      probe.selectNode(all[i]);
      if (probe.compareBoundaryPoints(Range.START_TO_START, r) < 0) ++n;
    }
    return n;
  },

  // The engine's insertion may leave the caption in front of the table: it belongs inside, as
  // the table's first child.
  fixCaption: function (table, text) {
    if (!text) return;
    var prev = table.previousSibling;
    while (prev && prev.nodeType === 3 && !prev.data.trim()) prev = prev.previousSibling;
    if (!table.caption) {
      if (prev && prev.nodeType === 1 && prev.tagName === 'CAPTION') prev.parentNode.removeChild(prev);
      table.createCaption().textContent = text;
    } else if (table.firstElementChild !== table.caption) {
      table.insertBefore(table.caption, table.firstChild);
    }
  },

  caretInCell: function (cell) {
    var r = document.createRange();
    var empty = !cell.textContent.replace(/\u00a0/g, ' ').trim() && !cell.querySelector('img, table');
    r.selectNodeContents(cell);
    // Moving into a cell selects what it holds, so typing replaces it; an empty cell gets a caret.
    if (empty) r.collapse(true);
    var sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
    if (cell.scrollIntoView) cell.scrollIntoView({ block: 'nearest' });
    marletEditor.schedulePush();
  },

  // Tab and Shift+Tab move between the cells of a table; Tab in the last cell adds a row.
  onKeyDown: function (e) {
    var self = marletEditor;
    if (e.key !== 'Tab' || e.ctrlKey || e.altKey || e.metaKey) return;
    var cell = self.currentCell();
    if (!cell) return;
    var table = self.closest(cell, ['TABLE'], null);
    if (!table) return;
    e.preventDefault();
    e.stopPropagation();
    var cells = Array.prototype.filter.call(table.querySelectorAll('td, th'), function (c) {
      return self.closest(c, ['TABLE'], null) === table;
    });
    var i = cells.indexOf(cell);
    if (e.shiftKey) {
      if (i > 0) self.caretInCell(cells[i - 1]);
      return;
    }
    if (i >= 0 && i < cells.length - 1) {
      self.caretInCell(cells[i + 1]);
      return;
    }
    var last = table.rows.length - 1;
    self.replaceTable(table, function (t) {
      var src = t.rows[t.rows.length - 1];
      var tr = src.cloneNode(false);
      for (var k = 0; k < src.cells.length; ++k) {
        var td = self.newCell(src.cells[k]);
        if (src.cells[k].colSpan > 1) td.colSpan = src.cells[k].colSpan;
        tr.appendChild(td);
      }
      src.parentNode.insertBefore(tr, src.nextSibling);
      return [last + 1, 0];
    });
  },

  tableInfo: function () {
    var self = marletEditor;
    var table = self.currentTable();
    if (!table) return null;
    var w = table.getAttribute('width') || '';
    var cell = self.currentCell();
    var info = {
      rows: table.rows.length,
      cols: self.columnCount(table),
      caption: table.caption ? table.caption.textContent : '',
      table: {
        width: parseInt(w, 10) || 0,
        widthInPercent: /%\s*$/.test(w),
        align: (table.getAttribute('align') || '').toLowerCase(),
        borderSize: parseInt(table.getAttribute('border') || '0', 10) || 0,
        borderColor: table.getAttribute('bordercolor') || '',
        bgColor: table.getAttribute('bgcolor') || '',
        background: table.getAttribute('background') || '',
        cellSpacing: parseInt(table.getAttribute('cellspacing') || '0', 10) || 0,
        cellPadding: parseInt(table.getAttribute('cellpadding') || '0', 10) || 0
      },
      inCell: !!cell && self.closest(cell, ['TABLE'], null) === table
    };
    if (info.inCell) {
      info.cell = {
        align: (cell.getAttribute('align') || '').toLowerCase(),
        vAlign: (cell.getAttribute('valign') || '').toLowerCase(),
        noWrap: cell.hasAttribute('nowrap'),
        borderColor: cell.getAttribute('bordercolor') || '',
        bgColor: cell.getAttribute('bgcolor') || '',
        background: cell.getAttribute('background') || ''
      };
    }
    return info;
  },

  // Runs a change on a copy of the table and puts the copy in place with one editing command, so
  // that the change is one undoable step. mutate answers the [row, cell] to put the caret in.
  replaceTable: function (table, mutate) {
    var self = marletEditor;
    var all = Array.prototype.slice.call(document.querySelectorAll('table'));
    var index = all.indexOf(table);
    var clone = table.cloneNode(true);
    var caret = mutate(clone);
    var r = document.createRange();
    r.selectNode(table);
    var sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
    if (clone.rows.length === 0 && !clone.caption) {
      document.execCommand('delete', false, null);
    } else {
      document.execCommand('insertHTML', false, clone.outerHTML);
      var placed = document.querySelectorAll('table')[index];
      if (placed && caret) {
        var row = placed.rows[Math.min(caret[0], placed.rows.length - 1)];
        var cell = row ? row.cells[Math.min(caret[1], row.cells.length - 1)] : null;
        if (cell) {
          var cr = document.createRange();
          cr.selectNodeContents(cell);
          cr.collapse(true);
          sel.removeAllRanges();
          sel.addRange(cr);
        }
      }
    }
    self.modified = true;
    self.schedulePush();
    return true;
  },

  cellPosition: function (table, cell) {
    var row = cell.parentNode;
    var ri = Array.prototype.indexOf.call(table.rows, row);
    return [ri, cell.cellIndex];
  },

  tableCommand: function (a) {
    var self = marletEditor;
    var cell = self.currentCell();
    var table = cell ? self.closest(cell, ['TABLE'], null) : self.currentTable();
    if (!table) return false;
    var pos = cell ? self.cellPosition(table, cell) : [0, 0];
    var ri = pos[0], ci = pos[1];
    var selected = self.selectedCells(table).map(function (c) { return self.cellPosition(table, c); });
    switch (a.id) {
    case 5021: // insert row above the current one
      return self.replaceTable(table, function (t) {
        var src = t.rows[ri];
        var tr = src.cloneNode(false);
        for (var i = 0; i < src.cells.length; ++i) {
          var td = self.newCell(src.cells[i]);
          if (src.cells[i].colSpan > 1) td.colSpan = src.cells[i].colSpan;
          tr.appendChild(td);
        }
        src.parentNode.insertBefore(tr, src);
        return [ri, ci];
      });
    case 5020: // insert column before the current one
      return self.replaceTable(table, function (t) {
        for (var i = 0; i < t.rows.length; ++i) {
          var row = t.rows[i];
          var ref = row.cells[Math.min(ci, row.cells.length - 1)];
          var td = self.newCell(ref);
          if (ci < row.cells.length) row.insertBefore(td, row.cells[ci]); else row.appendChild(td);
        }
        return [ri, ci];
      });
    case 5019: // insert cell before the current one
      return self.replaceTable(table, function (t) {
        var row = t.rows[ri];
        row.insertBefore(self.newCell(row.cells[ci]), row.cells[ci]);
        return [ri, ci];
      });
    case 5007: // delete row
      return self.replaceTable(table, function (t) {
        var rowsToGo = {};
        (selected.length ? selected : [pos]).forEach(function (p) { rowsToGo[p[0]] = true; });
        var keys = Object.keys(rowsToGo).map(Number).sort(function (x, y) { return y - x; });
        keys.forEach(function (k) { t.deleteRow(k); });
        return [Math.min(keys[keys.length - 1], Math.max(0, t.rows.length - 1)), 0];
      });
    case 5006: // delete column
      return self.replaceTable(table, function (t) {
        var cols = {};
        (selected.length ? selected : [pos]).forEach(function (p) { cols[p[1]] = true; });
        var keys = Object.keys(cols).map(Number).sort(function (x, y) { return y - x; });
        for (var i = 0; i < t.rows.length; ++i)
          keys.forEach(function (k) { if (k < t.rows[i].cells.length) t.rows[i].deleteCell(k); });
        for (var j = t.rows.length - 1; j >= 0; --j) if (!t.rows[j].cells.length) t.deleteRow(j);
        return [ri, Math.max(0, keys[keys.length - 1] - 1)];
      });
    case 5005: // delete cells
      return self.replaceTable(table, function (t) {
        var list = (selected.length ? selected : [pos]).slice().sort(function (x, y) { return y[0] - x[0] || y[1] - x[1]; });
        list.forEach(function (p) { t.rows[p[0]].deleteCell(p[1]); });
        for (var j = t.rows.length - 1; j >= 0; --j) if (!t.rows[j].cells.length) t.deleteRow(j);
        return [ri, Math.max(0, ci - 1)];
      });
    case 5029: // merge the selected cells of one row into the first of them
      if (!self.mergeableCells(table)) return false;
      return self.replaceTable(table, function (t) {
        var list = selected.slice().sort(function (x, y) { return x[1] - y[1]; });
        var row = t.rows[list[0][0]];
        var first = row.cells[list[0][1]];
        var span = first.colSpan || 1;
        for (var i = list.length - 1; i >= 1; --i) {
          var c = row.cells[list[i][1]];
          span += c.colSpan || 1;
          if (c.childNodes.length) {
            first.appendChild(document.createTextNode(' '));
            while (c.firstChild) first.appendChild(c.firstChild);
          }
        }
        for (var k = list.length - 1; k >= 1; --k) row.deleteCell(list[k][1]);
        first.colSpan = span;
        return [list[0][0], list[0][1]];
      });
    case 5047: // split the current cell in two
      return self.replaceTable(table, function (t) {
        var c = t.rows[ri].cells[ci];
        var td = self.newCell(c);
        if (c.colSpan > 1) {
          var half = Math.floor(c.colSpan / 2);
          c.colSpan = c.colSpan - half;
          if (half > 1) td.colSpan = half;
        }
        c.parentNode.insertBefore(td, c.nextSibling);
        return [ri, ci];
      });
    }
    return false;
  },

  // Sets rows, columns and caption of the table at the caret, then its attributes and those of
  // the cell at the caret, as one step.
  applyTable: function (a) {
    var self = marletEditor;
    var table = self.currentTable();
    if (!table) table = self.closest(self.anchorElement(), ['CAPTION', 'TABLE'], null);
    if (table && table.tagName === 'CAPTION') table = table.parentNode;
    if (!table) return false;
    var cell = self.currentCell();
    var pos = cell && self.closest(cell, ['TABLE'], null) === table ? self.cellPosition(table, cell) : null;
    return self.replaceTable(table, function (t) {
      if (a.rows !== undefined) {
        while (t.rows.length > a.rows) t.deleteRow(t.rows.length - 1);
        while (t.rows.length < a.rows) {
          var last = t.rows.length ? t.rows[t.rows.length - 1] : null;
          var tr = last ? last.cloneNode(false) : document.createElement('tr');
          var n = last ? last.cells.length : a.cols;
          for (var i = 0; i < n; ++i) tr.appendChild(self.newCell(last ? last.cells[i] : null));
          (last ? last.parentNode : (t.tBodies[0] || t.appendChild(document.createElement('tbody')))).appendChild(tr);
        }
      }
      if (a.cols !== undefined) {
        for (var r = 0; r < t.rows.length; ++r) {
          var row = t.rows[r];
          var width = 0;
          for (var k = 0; k < row.cells.length; ++k) width += row.cells[k].colSpan || 1;
          while (width > a.cols && row.cells.length) {
            var lc = row.cells[row.cells.length - 1];
            width -= lc.colSpan || 1;
            row.deleteCell(row.cells.length - 1);
          }
          while (width < a.cols) {
            row.appendChild(self.newCell(row.cells.length ? row.cells[row.cells.length - 1] : null));
            ++width;
          }
        }
      }
      if (a.caption !== undefined) self.setCaption(t, a.caption);
      if (a.table) self.buildTableAttrs(t, a.table);
      if (a.cell && pos && t.rows[pos[0]] && t.rows[pos[0]].cells[pos[1]])
        self.buildCellAttrs(t.rows[pos[0]].cells[pos[1]], a.cell);
      return pos || [0, 0];
    });
  }
});
