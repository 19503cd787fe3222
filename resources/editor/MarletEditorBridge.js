// Editing bridge of the HTML editor. Runs in an isolated script world, so the scripts of the
// document being edited never run and never see it. Everything lives under marletEditor; the
// application calls marletEditor.dispatch(message) with a JSON message {fn, args}.
var marletEditor = {
  bridge: null,
  modified: false,
  showBorders: false,
  savedRange: null,
  pushTimer: 0,
  segments: [],
  ready: false,

  BRIDGE_ATTR: 'data-marlet-bridge',

  // ---- set-up and state ------------------------------------------------------------------

  init: function () {
    var self = marletEditor;
    document.designMode = 'on';
    // Plain tags (b, i, u, font) rather than inline styles: closer to what blogs accept.
    try { document.execCommand('styleWithCSS', false, false); } catch (e) {}
    try { document.execCommand('defaultParagraphSeparator', false, 'p'); } catch (e) {}
    var schedule = function () { self.schedulePush(); };
    document.addEventListener('selectionchange', schedule, true);
    document.addEventListener('input', function () { self.modified = true; self.schedulePush(); }, true);
    document.addEventListener('keyup', schedule, true);
    document.addEventListener('mouseup', schedule, true);
    // Links never navigate, whatever the click.
    document.addEventListener('click', function (e) {
      var t = e.target;
      while (t && t.nodeType === 1) {
        if (t.tagName === 'A') { e.preventDefault(); return; }
        t = t.parentNode;
      }
    }, true);
    document.addEventListener('submit', function (e) { e.preventDefault(); }, true);
    // A caret at the start, so that the commands are available before the first click.
    var sel = document.getSelection();
    if (document.body && sel && !sel.rangeCount) {
      try { sel.collapse(document.body, 0); } catch (e) {}
    }
    self.ready = true;
    if (self.showBorders) self.applyBorderStyle();
    self.connectChannel();
  },

  connectChannel: function () {
    var self = marletEditor;
    if (self.bridge || typeof qt === 'undefined' || !qt.webChannelTransport) {
      self.schedulePush();
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      self.bridge = channel.objects.marletBridge;
      self.schedulePush();
    });
  },

  schedulePush: function () {
    var self = marletEditor;
    if (self.pushTimer) return;
    self.pushTimer = 1;
    // One message per burst of selection and content changes: the events of one editing step
    // all arrive before the microtask runs. (Timers do not run here: the page's own scripting
    // is switched off, and with it the timers of every script world.)
    Promise.resolve().then(function () {
      self.pushTimer = 0;
      if (self.bridge) self.bridge.pushState(JSON.stringify(self.state()));
    });
  },

  q: function (name, what) {
    try {
      if (what === 'enabled') return document.queryCommandEnabled(name);
      if (what === 'state') return document.queryCommandState(name);
      return document.queryCommandValue(name);
    } catch (e) {
      return what === 'value' ? '' : false;
    }
  },

  anchorElement: function () {
    var sel = document.getSelection();
    var n = sel && sel.rangeCount ? sel.getRangeAt(0).startContainer : null;
    if (n && n.nodeType !== 1) n = n.parentNode;
    return n;
  },

  closest: function (node, tags, stopAt) {
    while (node && node.nodeType === 1 && node !== stopAt) {
      if (tags.indexOf(node.tagName) >= 0) return node;
      node = node.parentNode;
    }
    return null;
  },

  currentCell: function () {
    return marletEditor.closest(marletEditor.anchorElement(), ['TD', 'TH'], null);
  },

  currentTable: function () {
    var self = marletEditor;
    var sel = document.getSelection();
    if (sel && sel.rangeCount) {
      var r = sel.getRangeAt(0);
      // A table selected as a whole.
      if (r.startContainer === r.endContainer && r.startContainer.nodeType === 1 &&
          r.endOffset - r.startOffset === 1) {
        var only = r.startContainer.childNodes[r.startOffset];
        if (only && only.tagName === 'TABLE') return only;
      }
    }
    return self.closest(self.anchorElement(), ['TABLE'], null);
  },

  columnCount: function (table) {
    var max = 0;
    for (var i = 0; i < table.rows.length; ++i) {
      var n = 0;
      for (var j = 0; j < table.rows[i].cells.length; ++j) n += table.rows[i].cells[j].colSpan || 1;
      if (n > max) max = n;
    }
    return max;
  },

  selectedCells: function (table) {
    var sel = document.getSelection();
    var out = [];
    if (!sel || !sel.rangeCount || !table) return out;
    var r = sel.getRangeAt(0);
    var cells = table.querySelectorAll('td, th');
    for (var i = 0; i < cells.length; ++i)
      if (marletEditor.closest(cells[i], ['TABLE'], null) === table && r.intersectsNode(cells[i])) out.push(cells[i]);
    return out;
  },

  mergeableCells: function (table) {
    var cells = marletEditor.selectedCells(table);
    if (cells.length < 2) return null;
    var row = cells[0].parentNode;
    for (var i = 1; i < cells.length; ++i) if (cells[i].parentNode !== row) return null;
    return cells;
  },

  justifyOf: function () {
    var n = marletEditor.anchorElement();
    while (n && n.nodeType === 1 && n !== document.body && n !== document.documentElement) {
      var a = (n.style && n.style.textAlign) || n.getAttribute('align') || '';
      a = a.toLowerCase();
      if (a === 'left' || a === 'start') return 'left';
      if (a === 'center') return 'center';
      if (a === 'right' || a === 'end') return 'right';
      if (a === 'justify') return 'full';
      n = n.parentNode;
    }
    return 'none';
  },

  state: function () {
    var self = marletEditor;
    var q = self.q;
    var editable = !!document.body;
    var cell = self.currentCell();
    var table = self.currentTable();
    var caption = self.closest(self.anchorElement(), ['CAPTION'], null);
    var rows = table ? table.rows.length : 0;
    var cols = table ? self.columnCount(table) : 0;
    var fontName = String(q('fontName', 'value') || '').split(',')[0].replace(/["']/g, '').trim();
    var fontSize = parseInt(q('fontSize', 'value'), 10);
    var color = String(q('foreColor', 'value') || '');
    var inCell = !!cell;
    var c = {};
    var cmd = function (id, name) { c[id] = [q(name, 'enabled'), q(name, 'state')]; };
    cmd(5000, 'bold'); cmd(5023, 'italic'); cmd(5048, 'underline');
    cmd(5003, 'cut'); cmd(5002, 'copy'); cmd(5032, 'paste');
    cmd(5049, 'undo'); cmd(5033, 'redo');
    cmd(5018, 'indent'); cmd(5031, 'outdent');
    cmd(5051, 'insertUnorderedList'); cmd(5030, 'insertOrderedList');
    c[5044] = [q('fontName', 'enabled'), false];
    c[5045] = [q('fontSize', 'enabled'), false];
    c[5046] = [q('foreColor', 'enabled'), false];
    c[5015] = [q('foreColor', 'enabled'), false];
    c[5009] = [q('fontName', 'enabled'), false];
    c[5008] = [editable, false];
    c[5016] = [q('createLink', 'enabled'), false];
    c[5017] = [q('insertImage', 'enabled'), false];
    c[2150] = [q('insertHorizontalRule', 'enabled'), false];
    c[5022] = [q('insertHTML', 'enabled'), false];
    c[5021] = [inCell, false]; c[5020] = [inCell, false]; c[5019] = [inCell, false];
    c[5007] = [inCell, false]; c[5006] = [inCell, false]; c[5005] = [inCell, false];
    c[5029] = [!!self.mergeableCells(table), false];
    c[5047] = [inCell, false];
    return {
      ready: self.ready,
      url: String(document.URL),
      commands: c,
      fontName: fontName,
      fontSize: isNaN(fontSize) ? 0 : fontSize,
      foreColor: color,
      justify: self.justifyOf(),
      justifyEnabled: q('justifyLeft', 'enabled'),
      inTable: !!table || !!caption,
      inCell: inCell,
      inCaption: !!caption,
      tableRows: rows,
      tableCols: cols,
      showBorders: self.showBorders,
      modified: self.modified
    };
  },

  // ---- document in and out -----------------------------------------------------------------

  html: function () {
    var clone = document.documentElement.cloneNode(true);
    var ours = clone.querySelectorAll('[' + marletEditor.BRIDGE_ATTR + ']');
    for (var i = 0; i < ours.length; ++i) ours[i].parentNode.removeChild(ours[i]);
    var dt = document.doctype;
    var head = '';
    if (dt) {
      head = '<!DOCTYPE ' + dt.name;
      if (dt.publicId) head += ' PUBLIC "' + dt.publicId + '"';
      if (dt.systemId) head += (dt.publicId ? '' : ' SYSTEM') + ' "' + dt.systemId + '"';
      head += '>\n';
    }
    return head + clone.outerHTML;
  },

  clearModified: function () { marletEditor.modified = false; marletEditor.schedulePush(); return true; },

  // ---- commands ------------------------------------------------------------------------------

  exec: function (a) {
    var ok = document.execCommand(a.name, false, a.value === undefined ? null : a.value);
    marletEditor.schedulePush();
    return ok;
  },

  setJustify: function (a) {
    var self = marletEditor;
    if (a.value === 'none') {
      self.clearAlignment();
    } else {
      var map = { left: 'justifyLeft', center: 'justifyCenter', right: 'justifyRight', full: 'justifyFull' };
      document.execCommand(map[a.value], false, null);
    }
    self.modified = true;
    self.schedulePush();
    return self.justifyOf();
  },

  clearAlignment: function () {
    var self = marletEditor;
    var sel = document.getSelection();
    if (!sel || !sel.rangeCount) return;
    var r = sel.getRangeAt(0);
    var nodes = [];
    var all = document.body.querySelectorAll('[align], [style]');
    for (var i = 0; i < all.length; ++i) if (r.intersectsNode(all[i])) nodes.push(all[i]);
    // The blocks around the caret carry the alignment too.
    var n = self.anchorElement();
    while (n && n !== document.body && n.nodeType === 1) { nodes.push(n); n = n.parentNode; }
    for (var k = 0; k < nodes.length; ++k) {
      var el = nodes[k];
      if (el.tagName === 'TABLE' || el.tagName === 'TD' || el.tagName === 'TH' || el.tagName === 'IMG') continue;
      if (el.hasAttribute('align')) el.removeAttribute('align');
      if (el.style && el.style.textAlign) {
        el.style.textAlign = '';
        if (!el.getAttribute('style')) el.removeAttribute('style');
      }
    }
  },

  setShowBorders: function (a) {
    var self = marletEditor;
    self.showBorders = !!a.on;
    if (self.ready) self.applyBorderStyle();
    self.schedulePush();
    return self.showBorders;
  },

  applyBorderStyle: function () {
    var self = marletEditor;
    var existing = document.querySelector('style[' + self.BRIDGE_ATTR + ']');
    if (!self.showBorders) {
      if (existing) existing.parentNode.removeChild(existing);
      return;
    }
    if (existing) return;
    var st = document.createElement('style');
    st.setAttribute(self.BRIDGE_ATTR, 'borders');
    st.textContent = 'table:not([border]), table[border="0"], table:not([border]) td, table[border="0"] td,' +
      ' table:not([border]) th, table[border="0"] th { outline: 1px dotted #a0a0a0; }';
    (document.head || document.documentElement).appendChild(st);
  },

  saveSelection: function () {
    var sel = document.getSelection();
    marletEditor.savedRange = sel && sel.rangeCount ? sel.getRangeAt(0).cloneRange() : null;
    return !!marletEditor.savedRange;
  },

  restoreSelection: function () {
    var r = marletEditor.savedRange;
    if (!r) return false;
    var sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
    return true;
  },

  selectedText: function () {
    var sel = document.getSelection();
    return sel ? sel.toString() : '';
  },

  insertElement: function (el) {
    var ok = document.execCommand('insertHTML', false, el.outerHTML);
    marletEditor.modified = true;
    marletEditor.schedulePush();
    return ok;
  },

  // Attribute values are set through the DOM, so whatever the user typed stays a value.
  insertLink: function (a) {
    var self = marletEditor;
    self.restoreSelection();
    var sel = document.getSelection();
    if (sel && sel.rangeCount && !sel.isCollapsed && !a.text) {
      var ok = document.execCommand('createLink', false, a.href);
      if (ok && a.target) {
        var link = self.closest(self.anchorElement(), ['A'], null);
        if (link) link.setAttribute('target', a.target);
      }
      self.schedulePush();
      return ok;
    }
    var el = document.createElement('a');
    el.setAttribute('href', a.href);
    if (a.target) el.setAttribute('target', a.target);
    el.textContent = a.text || (sel ? sel.toString() : '') || a.href;
    return self.insertElement(el);
  },

  insertImage: function (a) {
    marletEditor.restoreSelection();
    var el = document.createElement('img');
    el.setAttribute('src', a.src);
    if (a.alt) el.setAttribute('alt', a.alt);
    if (a.align) el.setAttribute('align', a.align);
    if (a.border !== undefined && a.border !== '') el.setAttribute('border', String(a.border));
    if (a.hspace) el.setAttribute('hspace', String(a.hspace));
    if (a.vspace) el.setAttribute('vspace', String(a.vspace));
    return marletEditor.insertElement(el);
  },

  replaceSelection: function (a) {
    marletEditor.restoreSelection();
    var ok = document.execCommand('insertText', false, a.text);
    marletEditor.schedulePush();
    return ok;
  },

  textNodes: function () {
    var out = [];
    if (!document.body) return out;
    // A filter callback per node costs a call from the engine into this world for each of the
    // document's text nodes; walk them plainly and skip the few subtrees that hold no text.
    var skip = document.body.querySelectorAll('script, style, noscript, textarea');
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    var n;
    if (!skip.length) {
      while ((n = walker.nextNode())) out.push(n);
      return out;
    }
    while ((n = walker.nextNode())) {
      var p = n.parentNode;
      if (!(p && p.closest && p.closest('script, style, noscript, textarea'))) out.push(n);
    }
    return out;
  },

  selectIn: function (node, start, len) {
    var r = document.createRange();
    r.setStart(node, start);
    r.setEnd(node, start + len);
    var sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
    if (node.parentNode && node.parentNode.scrollIntoView) node.parentNode.scrollIntoView({ block: 'nearest' });
  },

  find: function (a) {
    var self = marletEditor;
    var nodes = self.textNodes();
    if (!a.text || !nodes.length) return false;
    var needle = a.matchCase ? a.text : a.text.toLowerCase();
    var sel = document.getSelection();
    var startNode = null, startOffset = 0;
    if (sel && sel.rangeCount) {
      var r = sel.getRangeAt(0);
      startNode = a.backwards ? r.startContainer : r.endContainer;
      startOffset = a.backwards ? r.startOffset : r.endOffset;
    }
    var startIdx = startNode ? nodes.indexOf(startNode) : -1;
    var isWord = function (ch) { return !!ch && /[\w\u00C0-\uFFFF]/.test(ch); };
    var matchAt = function (text, i) {
      if (!a.wholeWord) return true;
      return !isWord(text.charAt(i - 1)) && !isWord(text.charAt(i + needle.length));
    };
    var n = nodes.length;
    for (var step = 0; step <= n; ++step) {
      var idx, node, text, pos;
      if (!a.backwards) {
        idx = startIdx < 0 ? step % n : (startIdx + step) % n;
        node = nodes[idx];
        text = a.matchCase ? node.data : node.data.toLowerCase();
        pos = step === 0 && startIdx >= 0 ? startOffset : 0;
        for (var i = text.indexOf(needle, pos); i >= 0; i = text.indexOf(needle, i + 1))
          if (matchAt(text, i)) { self.selectIn(node, i, needle.length); return true; }
      } else {
        idx = startIdx < 0 ? (n - 1 - step % n) : ((startIdx - step) % n + n) % n;
        node = nodes[idx];
        text = a.matchCase ? node.data : node.data.toLowerCase();
        pos = step === 0 && startIdx >= 0 ? startOffset - needle.length : text.length;
        for (var j = text.lastIndexOf(needle, pos); j >= 0 && pos >= 0; j = text.lastIndexOf(needle, j - 1)) {
          if (matchAt(text, j)) { self.selectIn(node, j, needle.length); return true; }
          if (j === 0) break;
        }
      }
    }
    return false;
  },

  // ---- spelling ------------------------------------------------------------------------------

  spellSegments: function () {
    marletEditor.segments = marletEditor.textNodes();
    return marletEditor.segments.map(function (n) { return n.data; });
  },

  spellSelect: function (a) {
    var node = marletEditor.segments[a.segment];
    if (!node || !node.isConnected) return false;
    marletEditor.selectIn(node, a.start, a.length);
    return true;
  },

  // Replaces a word as one undoable step; answers the segment's text afterwards.
  spellReplace: function (a) {
    var self = marletEditor;
    var node = self.segments[a.segment];
    if (!node || !node.isConnected) return null;
    var parent = node.parentNode;
    var prev = node.previousSibling;
    self.selectIn(node, a.start, a.length);
    document.execCommand('insertText', false, a.text);
    self.modified = true;
    if (!node.isConnected) {
      // The engine replaced the text node; find its successor in the same place.
      var candidate = prev ? prev.nextSibling : parent.firstChild;
      if (candidate && candidate.nodeType === 3) { self.segments[a.segment] = candidate; node = candidate; }
      else return null;
    }
    return node.data;
  },

  // ---- tables --------------------------------------------------------------------------------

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
        tr.appendChild(td);
      }
      body.appendChild(tr);
    }
    t.appendChild(body);
    return self.insertElement(t);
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
  },

  // ---- entry point ---------------------------------------------------------------------------

  dispatch: function (msg) {
    var allowed = ['state', 'html', 'clearModified', 'exec', 'setJustify', 'setShowBorders', 'saveSelection',
      'restoreSelection', 'selectedText', 'insertLink', 'insertImage', 'replaceSelection', 'find',
      'spellSegments', 'spellSelect', 'spellReplace', 'insertTable', 'tableInfo', 'tableCommand', 'applyTable'];
    if (allowed.indexOf(msg.fn) < 0) throw new Error('unknown bridge function ' + msg.fn);
    var result = marletEditor[msg.fn](msg.args || {});
    return result === undefined ? null : result;
  }
};

// Editable from the start, so that the document is laid out once, already editable.
document.designMode = 'on';
if (document.readyState === 'loading')
  document.addEventListener('DOMContentLoaded', function () { marletEditor.init(); });
else
  marletEditor.init();
