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
  countsDirty: true,
  keysSeen: 0,
  // Whether the next message needs the whole state; a key release alone only reports the count.
  stateDirty: true,
  // Live spelling: words asked about, words found misspelt, the underline layer.
  spell: { on: false, dirty: true, asked: {}, bad: {}, count: 0, layer: null, context: null },
  words: 0,
  chars: 0,
  // The address the application knows the document by: the page's own, or the one given with a
  // document swapped in (see swapDocument).
  docUrl: String(document.URL),
  // Steps of an earlier document left on the engine's redo list (see swapDocument), and the
  // steps of this document undone since, which Redo may bring back.
  staleRedo: 0,
  redoDepth: 0,
  // Whether anything was edited since the document came (and the engine may hold undo steps).
  edited: false,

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
    document.addEventListener('beforeinput', function (e) { self.onBeforeInput(e); }, true);
    document.addEventListener('input', function (e) {
      self.trackHistory(e.inputType);
      self.edited = true;
      self.modified = true;
      self.countsDirty = true;
      self.spell.dirty = true;
      self.schedulePush();
    }, true);
    document.addEventListener('keydown', function (e) { self.onKeyDown(e); }, true);
    // Key releases reach the page after the key's own effect: the application counts them to
    // know its later calls find that effect in place.
    document.addEventListener('keyup', function () { ++self.keysSeen; self.schedulePush(true); }, true);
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
    // New words come into view: they are asked about and underlined.
    document.addEventListener('scroll', function () { if (self.spell.on) self.spellUpdate(); }, true);
    window.addEventListener('resize', function () { if (self.spell.on) self.spellUpdate(); }, true);
    // A caret at the start, so that the commands are available before the first click.
    var sel = document.getSelection();
    if (document.body && sel && !sel.rangeCount) self.caretToStart();
    // Each time the page gets the keyboard its caret must take typing (see activateCaret).
    window.addEventListener('focus', function () { self.activateCaret(); }, true);
    self.ready = true;
    self.applyEditingStyle();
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

  // keysOnly: nothing but a key release to report (its effect came with its own message).
  schedulePush: function (keysOnly) {
    var self = marletEditor;
    if (!keysOnly) self.stateDirty = true;
    if (self.pushTimer) return;
    self.pushTimer = 1;
    // One message per burst of selection and content changes: the events of one editing step
    // all arrive before the microtask runs. (Timers do not run here: the page's own scripting
    // is switched off, and with it the timers of every script world.)
    Promise.resolve().then(function () {
      self.pushTimer = 0;
      if (!self.bridge) return;
      if (!self.stateDirty) {
        self.bridge.pushState(JSON.stringify({ keys: self.keysSeen }));
        return;
      }
      self.stateDirty = false;
      self.bridge.pushState(JSON.stringify(self.state()));
      // The words typed are looked at once typing pauses (the application asks: spellRefresh),
      // not on every key press.
    });
  },

  spellRefresh: function () {
    var self = marletEditor;
    if (self.spell.on && self.spell.dirty) self.spellUpdate();
    return true;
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
    cmd(5049, 'undo'); c[5033] = [self.canRedo(), false];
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
      url: self.docUrl,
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
      modified: self.modified,
      keys: self.keysSeen,
      // Counting walks the whole document: it is not done per key press. The application asks
      // for the counts (counts) once typing pauses.
      countsDirty: self.countsDirty,
      spellDirty: self.spell.on && self.spell.dirty,
      words: self.words,
      chars: self.chars
    };
  },

  // ---- document in and out -----------------------------------------------------------------

  html: function () {
    var clone = document.documentElement.cloneNode(true);
    var ours = clone.querySelectorAll('[' + marletEditor.BRIDGE_ATTR + ']');
    for (var i = 0; i < ours.length; ++i) ours[i].parentNode.removeChild(ours[i]);
    marletEditor.normalize(clone);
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

  markModified: function () { marletEditor.modified = true; marletEditor.schedulePush(); return true; },

  clearModified: function () { marletEditor.modified = false; marletEditor.schedulePush(); return true; },

  // ---- commands ------------------------------------------------------------------------------

  // Commands that move whole paragraphs: the engine leaves the caret at the start of the moved
  // paragraph, where the next key press would go in (a line made a list and typed on at once
  // would get the typing in front of its text).
  KEEPS_CARET: { insertUnorderedList: true, insertOrderedList: true, indent: true, outdent: true },

  exec: function (a) {
    var self = marletEditor;
    if (a.name === 'redo' && !self.canRedo()) return false;
    var sel = document.getSelection();
    // Where the caret is in its paragraph's text: the text stays the same, its elements may not.
    var offset = self.KEEPS_CARET[a.name] && sel && sel.rangeCount && sel.isCollapsed ? self.caretInBlock() : null;
    var ok = document.execCommand(a.name, false, a.value === undefined ? null : a.value);
    if (offset && offset.chars > 0 && sel.rangeCount && sel.isCollapsed) {
      var now = self.caretInBlock();
      if (now && now.chars === 0) self.caretToBlockOffset(now.block, offset.chars);
    }
    self.schedulePush();
    return ok;
  },

  // The block around the caret and the number of characters of its text before the caret.
  caretInBlock: function () {
    var self = marletEditor;
    var sel = document.getSelection();
    if (!sel || !sel.rangeCount || !document.body) return null;
    var r = sel.getRangeAt(0);
    var b = r.startContainer.nodeType === 1 ? r.startContainer : r.startContainer.parentNode;
    while (b && b !== document.body && !self.WORD_EDGES[b.tagName]) b = b.parentNode;
    if (!b) return null;
    var head = document.createRange();
    head.setStart(b, 0);
    head.setEnd(r.startContainer, r.startOffset);
    return { block: b, chars: head.toString().length };
  },

  caretToBlockOffset: function (block, chars) {
    var walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    var n, left = chars;
    while ((n = walker.nextNode())) {
      if (left <= n.data.length) {
        document.getSelection().collapse(n, left);
        return true;
      }
      left -= n.data.length;
    }
    return false;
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

  applyBorderStyle: function (doc) {
    var self = marletEditor, d = doc || document;
    var existing = d.querySelector('style[' + self.BRIDGE_ATTR + '="borders"]');
    if (!self.showBorders) {
      if (existing) existing.parentNode.removeChild(existing);
      return;
    }
    if (existing) return;
    var st = d.createElement('style');
    st.setAttribute(self.BRIDGE_ATTR, 'borders');
    st.textContent = 'table:not([border]), table[border="0"], table:not([border]) td, table[border="0"] td,' +
      ' table:not([border]) th, table[border="0"] th { outline: 1px dotted #a0a0a0; }';
    (d.head || d.documentElement).appendChild(st);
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
    if (a.width) el.setAttribute('width', String(a.width));
    if (a.height) el.setAttribute('height', String(a.height));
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
  },

  // ---- editing aids and output ---------------------------------------------------------------

  // Editor-only looks: empty cells keep a size the caret can go into. Never saved.
  applyEditingStyle: function (doc) {
    var self = marletEditor, d = doc || document;
    if (d.querySelector('style[' + self.BRIDGE_ATTR + '="editing"]')) return;
    var st = d.createElement('style');
    st.setAttribute(self.BRIDGE_ATTR, 'editing');
    st.textContent = 'td:empty, th:empty { min-width: 2em; height: 1.2em; }';
    (d.head || d.documentElement).appendChild(st);
  },

  counts: function () {
    var self = marletEditor;
    if (self.countsDirty && document.body) {
      // Words end at blanks and at the edges of blocks (a paragraph's last word and the next
      // one's first are two words, though no blank lies between them in the text).
      var words = 0, chars = 0, inWord = false, lastBlock = null, lastParent = null;
      var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      var n, b = null;
      while ((n = walker.nextNode())) {
        // Neighbouring text nodes mostly share their parent: its block is looked up once.
        if (n.parentNode !== lastParent) {
          lastParent = n.parentNode;
          b = lastParent;
          while (b && b !== document.body && !self.WORD_EDGES[b.tagName]) b = b.parentNode;
        }
        if (b !== lastBlock) { inWord = false; lastBlock = b; }
        var d = n.data;
        for (var i = 0; i < d.length; ++i) {
          var c = d.charCodeAt(i);
          var blank = c === 32 || c === 9 || c === 10 || c === 13 || c === 160;
          if (c !== 10 && c !== 13 && c !== 9) ++chars;
          if (blank) inWord = false;
          else if (!inWord) { ++words; inWord = true; }
        }
      }
      self.words = words;
      self.chars = chars;
      self.countsDirty = false;
    }
    return { words: self.words, chars: self.chars };
  },

  BLOCKS: ['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'DIV', 'DL', 'FIELDSET', 'FIGURE', 'FOOTER',
    'FORM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HR', 'MAIN', 'NAV', 'OL', 'P', 'PRE',
    'SECTION', 'TABLE', 'UL'],

  // The elements whose edges end a word and a paragraph's text: the blocks, list items, cells
  // and captions (a set).
  WORD_EDGES: {},

  // What is saved is valid and shows on a blog as it shows here: no block element inside a
  // paragraph, the caption inside its table, empty cells holding a space, no tab spans.
  normalize: function (root) {
    var self = marletEditor;
    var body = root.querySelector('body') || root;
    // Blocks inside paragraphs: the paragraph is split around them.
    var ps = body.querySelectorAll('p');
    for (var i = ps.length - 1; i >= 0; --i) {
      var p = ps[i];
      var hasBlock = false;
      for (var c = p.firstChild; c; c = c.nextSibling)
        if (c.nodeType === 1 && self.BLOCKS.indexOf(c.tagName) >= 0) { hasBlock = true; break; }
      if (!hasBlock) continue;
      var parent = p.parentNode;
      var run = null;
      while (p.firstChild) {
        var n = p.firstChild;
        if (n.nodeType === 1 && self.BLOCKS.indexOf(n.tagName) >= 0) {
          run = null;
          parent.insertBefore(n, p);
        } else {
          if (!run) {
            run = p.cloneNode(false);
            parent.insertBefore(run, p);
          }
          run.appendChild(n);
        }
      }
      parent.removeChild(p);
    }
    // Pieces of split paragraphs left with nothing to show go.
    var runs = body.querySelectorAll('p');
    for (var k = 0; k < runs.length; ++k) {
      var r = runs[k];
      if (!r.childNodes.length ||
          (r.childNodes.length === 1 && r.firstChild.nodeType === 3 && /^[ \t\r\n]*$/.test(r.firstChild.data)))
        r.parentNode.removeChild(r);
    }
    // Captions in front of their table.
    var caps = body.querySelectorAll('caption');
    for (var j = 0; j < caps.length; ++j) {
      var cap = caps[j];
      if (cap.parentNode && cap.parentNode.tagName === 'TABLE') {
        if (cap.parentNode.firstElementChild !== cap) cap.parentNode.insertBefore(cap, cap.parentNode.firstChild);
        continue;
      }
      var next = cap.nextSibling;
      while (next && next.nodeType === 3 && !next.data.trim()) next = next.nextSibling;
      if (next && next.nodeType === 1 && next.tagName === 'TABLE' && !next.caption) {
        next.insertBefore(cap, next.firstChild);
      } else {
        var pp = document.createElement('p');
        while (cap.firstChild) pp.appendChild(cap.firstChild);
        cap.parentNode.replaceChild(pp, cap);
      }
    }
    // Empty cells: a no-break space, which every blog shows as a cell.
    var cells = body.querySelectorAll('td, th');
    for (var m = 0; m < cells.length; ++m) {
      var cell = cells[m];
      var only = cell.childNodes.length === 1 ? cell.firstChild : null;
      if (!cell.childNodes.length || (only && only.nodeType === 1 && only.tagName === 'BR') ||
          (only && only.nodeType === 3 && !only.data.trim()))
        cell.innerHTML = '&nbsp;';
    }
    // A tab typed somewhere (not in a cell) is kept as the space it shows.
    var spans = body.querySelectorAll('span[style]');
    for (var s = 0; s < spans.length; ++s) {
      var sp = spans[s];
      if (/white-space:\s*pre/.test(sp.getAttribute('style')) && /^\t+$/.test(sp.textContent))
        sp.parentNode.replaceChild(document.createTextNode(sp.textContent.replace(/\t/g, '\u00a0\u00a0\u00a0\u00a0')), sp);
    }
  },

  // The caret at the start of the first text, where typing goes in as the user expects (a caret
  // between the body and its first block takes key presses without inserting them).
  caretToStart: function () {
    var sel = document.getSelection();
    if (!document.body || !sel) return;
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    var n;
    while ((n = walker.nextNode()) && !n.data.trim()) {}
    try {
      if (n) sel.collapse(n, 0);
      else if (document.body.firstElementChild && document.body.firstElementChild.tagName !== 'TABLE')
        sel.collapse(document.body.firstElementChild, 0);
      else sel.collapse(document.body, 0);
    } catch (e) {}
  },

  // A caret placed by a script takes key presses without inserting them until the editing
  // machinery has moved it once: move it there and back.
  activateCaret: function () {
    var sel = document.getSelection();
    if (!sel || !sel.rangeCount || !sel.isCollapsed) return;
    var node = sel.anchorNode, offset = sel.anchorOffset;
    // The selection the page had before it got the keyboard is not where the editing machinery
    // puts typed text (an empty document has nowhere to move it either): place it anew.
    sel.removeAllRanges();
    try { sel.collapse(node, offset); } catch (e) { return; }
    sel.modify('move', 'forward', 'character');
    if (sel.anchorNode !== node || sel.anchorOffset !== offset) {
      sel.modify('move', 'backward', 'character');
    } else {
      sel.modify('move', 'backward', 'character');
      if (sel.anchorNode !== node || sel.anchorOffset !== offset) sel.modify('move', 'forward', 'character');
    }
  },

  focus: function () {
    var self = marletEditor;
    var sel = document.getSelection();
    if (document.body && sel && (!sel.rangeCount || !document.body.contains(sel.anchorNode) ||
        (sel.anchorNode === document.body && sel.isCollapsed)))
      self.caretToStart();
    self.activateCaret();
    self.schedulePush();
    return document.hasFocus();
  },

  // What the engine's undo list does, as far as Redo needs to know (see swapDocument).
  trackHistory: function (type) {
    var self = marletEditor;
    if (type === 'historyUndo') ++self.redoDepth;
    else if (type === 'historyRedo') self.redoDepth = Math.max(0, self.redoDepth - 1);
    else { self.redoDepth = 0; self.staleRedo = 0; }
  },

  canRedo: function () {
    var self = marletEditor;
    if (self.staleRedo && !self.redoDepth) return false;
    return marletEditor.q('redo', 'enabled');
  },

  onBeforeInput: function (e) {
    var self = marletEditor;
    if (e.inputType === 'historyRedo' && !self.canRedo()) {
      e.preventDefault();
      return;
    }
    if (e.inputType === 'insertText' || e.inputType === 'insertParagraph' ||
        e.inputType === 'insertLineBreak' || e.inputType === 'insertFromPaste')
      self.paragraphAtCaret();
  },

  // Typing where no block holds the caret (an empty document, text straight in the body) goes
  // into a paragraph, as every later line does: the line becomes one first.
  paragraphAtCaret: function () {
    var self = marletEditor;
    var sel = document.getSelection();
    if (!sel || !sel.rangeCount || !document.body) return;
    var n = sel.getRangeAt(0).startContainer;
    if (n.nodeType !== 1) n = n.parentNode;
    while (n && n !== document.body && !self.WORD_EDGES[n.tagName]) n = n.parentNode;
    if (n !== document.body) return;
    document.execCommand('formatBlock', false, 'p');
  },

  // The declarations that give the "almost standards" mode (which the engine reports as the
  // standards mode; it lays out pictures in table cells differently).
  limitedQuirks: function (dt) {
    if (!dt) return false;
    var id = (dt.publicId || '').toLowerCase();
    return id.indexOf('-//w3c//dtd xhtml 1.0 frameset//') === 0 ||
      id.indexOf('-//w3c//dtd xhtml 1.0 transitional//') === 0 ||
      (!!dt.systemId && (id.indexOf('-//w3c//dtd html 4.01 frameset//') === 0 ||
                         id.indexOf('-//w3c//dtd html 4.01 transitional//') === 0));
  },

  // Puts another document in place of this one without loading a page: the page, its bridge and
  // its channel stay, only the document's tree changes. The new document is parsed apart (its
  // scripts never run) and takes the place of the old root, so that it shows and saves exactly
  // as if it had been loaded. Answers false when the new document needs another rendering mode
  // than this page has (the parser fixes the mode once): it is then loaded as a page.
  swapDocument: function (a) {
    var self = marletEditor;
    var doc = new DOMParser().parseFromString(a.html, 'text/html');
    var old = document.doctype, dt = doc.doctype;
    var sameType = (!old && !dt) ||
      (old && dt && old.name === dt.name && old.publicId === dt.publicId && old.systemId === dt.systemId);
    if (doc.compatMode !== document.compatMode ||
        (doc.compatMode !== 'BackCompat' && self.limitedQuirks(dt) !== self.limitedQuirks(old)))
      return false;
    if (!sameType) {
      // Both are shown in the same mode: only the declaration written out differs.
      if (old) document.removeChild(old);
      if (dt) document.insertBefore(document.adoptNode(dt), document.documentElement);
    }
    // Our editing looks go in with the new tree, so that the engine styles and lays it out once.
    self.applyEditingStyle(doc);
    if (self.showBorders) self.applyBorderStyle(doc);
    var sel = document.getSelection();
    if (sel) sel.removeAllRanges();
    document.replaceChild(document.adoptNode(doc.documentElement), document.documentElement);
    // The engine keeps its undo steps across the change; they refer to the old tree, so that
    // undoing them changes nothing here. They are undone now (the new document starts with
    // nothing to undo, as a loaded one does) and Redo never offers them: the next edit clears
    // them from the engine's list.
    if (self.edited) {
      var stale = 0;
      while (stale < 1000 && document.queryCommandEnabled('undo')) {
        document.execCommand('undo', false, null);
        ++stale;
      }
      if (stale || document.queryCommandEnabled('redo')) self.staleRedo = Math.max(1, stale);
    }
    self.redoDepth = 0;
    self.edited = false;
    self.docUrl = a.url;
    self.modified = false;
    self.countsDirty = true;
    self.savedRange = null;
    self.segments = [];
    self.spell.dirty = true;
    self.spell.layer = null;
    self.spell.context = null;
    window.scrollTo(0, 0);
    self.caretToStart();
    if (document.hasFocus()) self.activateCaret();
    self.schedulePush();
    return self.state();
  },

  bodyHTML: function () {
    var clone = document.documentElement.cloneNode(true);
    marletEditor.normalize(clone);
    var b = clone.querySelector('body');
    return b ? b.innerHTML : '';
  },

  // The edited source of the body, as one undoable step.
  replaceBody: function (a) {
    var self = marletEditor;
    if (!document.body) return false;
    var r = document.createRange();
    r.selectNodeContents(document.body);
    var sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
    var ok = a.html ? document.execCommand('insertHTML', false, a.html) : document.execCommand('delete', false, null);
    self.modified = true;
    self.countsDirty = true;
    try { sel.collapse(document.body, 0); } catch (e) {}
    self.schedulePush();
    return ok;
  },

  pasteHTML: function (a) {
    var self = marletEditor;
    var ok = document.execCommand('insertHTML', false, a.html);
    self.modified = true;
    self.countsDirty = true;
    self.schedulePush();
    return ok;
  },

  caretAt: function (a) {
    var r = document.caretRangeFromPoint ? document.caretRangeFromPoint(a.x, a.y) : null;
    if (!r) return false;
    var sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
    return true;
  },

  // ---- live spelling -------------------------------------------------------------------------

  WORD_RE: /[A-Za-z\u00C0-\u024F]+(?:['\u2019][A-Za-z\u00C0-\u024F]+)*/g,

  // Words worth asking about: not single letters, not all capitals (abbreviations).
  spellCandidate: function (w) {
    return w.length > 1 && w !== w.toUpperCase();
  },

  // The application's answers: {on, reset, misspelt: [...], correct: [...]}.
  setSpelling: function (a) {
    var sp = marletEditor.spell;
    if (a.on !== undefined) sp.on = !!a.on;
    if (a.reset) { sp.asked = {}; sp.bad = {}; }
    (a.misspelt || []).forEach(function (w) { sp.asked[w] = true; sp.bad[w] = true; });
    (a.correct || []).forEach(function (w) { sp.asked[w] = true; delete sp.bad[w]; });
    if (sp.on) marletEditor.spellUpdate(); else marletEditor.spellPaint();
    return true;
  },

  // Only the words in view are asked about and underlined: they are all a reader sees, and
  // finding them costs the same in a long document as in a short one. Scrolling brings the next
  // ones in (see init).
  spellUpdate: function () {
    var self = marletEditor, sp = self.spell;
    sp.dirty = false;
    var nodes = self.textNodesInView();
    var fresh = [];
    for (var i = 0; i < nodes.length && fresh.length < 3000; ++i) {
      var m = nodes[i].data.match(self.WORD_RE);
      if (!m) continue;
      for (var k = 0; k < m.length; ++k) {
        var w = m[k];
        if (!sp.asked[w] && self.spellCandidate(w)) { sp.asked[w] = true; fresh.push(w); }
      }
    }
    if (fresh.length && self.bridge && self.bridge.checkWords) self.bridge.checkWords(JSON.stringify(fresh));
    self.spellPaint(nodes);
  },

  // The first text node at or after a boundary point, in document order.
  textFrom: function (container, offset) {
    if (container.nodeType === 3) return container;
    var start = container.childNodes[offset];
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    if (start) {
      if (start.nodeType === 3) return start;
      walker.currentNode = start;
    } else {
      // After the container's last child: the text that follows the container.
      var n = container;
      while (n && n !== document.body && !n.nextSibling) n = n.parentNode;
      if (!n || n === document.body) return null;
      if (n.nextSibling.nodeType === 3) return n.nextSibling;
      walker.currentNode = n.nextSibling;
    }
    return walker.nextNode();
  },

  // The text nodes from the top to the bottom of the view, found from the points at the view's
  // edges rather than by walking the document.
  textNodesInView: function () {
    var self = marletEditor, out = [];
    var body = document.body;
    if (!body) return out;
    var vw = window.innerWidth, vh = window.innerHeight;
    var at = function (x, y) {
      var r = document.caretRangeFromPoint ? document.caretRangeFromPoint(x, y) : null;
      return r && body.contains(r.startContainer) ? r : null;
    };
    // Points in the page's margins hit no text: the middle of the edge is tried too.
    var top = at(1, 1) || at(vw / 2, 1);
    var bottom = at(vw - 20, vh - 2) || at(vw / 2, vh - 2) || at(1, vh - 2);
    var walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
    var n = top ? self.textFrom(top.startContainer, top.startOffset) : null;
    if (!n) {
      walker.currentNode = body;
      n = walker.nextNode();
    } else {
      walker.currentNode = n;
    }
    var last = bottom ? self.textFrom(bottom.startContainer, bottom.startOffset) : null;
    // A bound for pages whose document order runs against the view (positioned boxes).
    for (var count = 0; n && count < 20000; ++count) {
      var p = n.parentNode;
      if (!(p && p.closest && p.closest('script, style, noscript, textarea'))) out.push(n);
      if (n === last) break;
      if (!last && p && p.getBoundingClientRect().top > vh) break;
      n = walker.nextNode();
    }
    return out;
  },

  // Red wavy lines under the misspelt words in view, drawn on a layer of ours above the text
  // (never part of the document).
  spellPaint: function (nodesInView) {
    var self = marletEditor, sp = self.spell;
    if (sp.layer && sp.layer.parentNode) sp.layer.parentNode.removeChild(sp.layer);
    sp.layer = null;
    sp.count = 0;
    if (!sp.on || !document.body) return;
    var any = false;
    for (var b in sp.bad) { any = true; break; }
    if (!any) return;
    var layer = document.createElement('div');
    layer.setAttribute(self.BRIDGE_ATTR, 'spelling');
    layer.setAttribute('contenteditable', 'false');
    layer.style.cssText = 'position:absolute;left:0;top:0;width:0;height:0;pointer-events:none;z-index:2147483647;';
    var wave = 'url("data:image/svg+xml;utf8,<svg xmlns=%27http://www.w3.org/2000/svg%27 width=%276%27 height=%273%27>' +
      '<path d=%27M0 2.5 Q1.5 0 3 1.5 T6 1%27 fill=%27none%27 stroke=%27%23e00000%27 stroke-width=%270.9%27/></svg>")';
    var vh = window.innerHeight, sx = window.scrollX, sy = window.scrollY;
    var nodes = nodesInView || self.textNodesInView();
    var range = document.createRange();
    for (var i = 0; i < nodes.length; ++i) {
      var n = nodes[i];
      if (!n.isConnected) continue;
      self.WORD_RE.lastIndex = 0;
      var m;
      while ((m = self.WORD_RE.exec(n.data))) {
        if (!sp.bad[m[0]]) continue;
        range.setStart(n, m.index);
        range.setEnd(n, m.index + m[0].length);
        var rects = range.getClientRects();
        for (var r = 0; r < rects.length; ++r) {
          var rc = rects[r];
          if (rc.bottom < 0 || rc.top > vh) continue;
          var line = document.createElement('div');
          line.style.cssText = 'position:absolute;height:3px;background:' + wave + ' repeat-x;left:' +
            (rc.left + sx) + 'px;top:' + (rc.bottom + sy - 2) + 'px;width:' + rc.width + 'px;';
          layer.appendChild(line);
          ++sp.count;
        }
      }
    }
    document.documentElement.appendChild(layer);
    sp.layer = layer;
  },

  // The word under a point of the view, kept for a replacement from the context menu.
  wordAt: function (a) {
    var self = marletEditor;
    var r = document.caretRangeFromPoint ? document.caretRangeFromPoint(a.x, a.y) : null;
    self.spell.context = null;
    if (!r || r.startContainer.nodeType !== 3) return { word: '' };
    var node = r.startContainer, off = r.startOffset, m;
    self.WORD_RE.lastIndex = 0;
    while ((m = self.WORD_RE.exec(node.data))) {
      if (m.index <= off && off <= m.index + m[0].length) {
        var wr = document.createRange();
        wr.setStart(node, m.index);
        wr.setEnd(node, m.index + m[0].length);
        self.spell.context = wr;
        return { word: m[0], misspelt: !!self.spell.bad[m[0]] };
      }
    }
    return { word: '' };
  },

  replaceContextWord: function (a) {
    var self = marletEditor;
    var wr = self.spell.context;
    if (!wr || !wr.startContainer.isConnected) return false;
    var sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(wr);
    var ok = document.execCommand('insertText', false, a.text);
    self.modified = true;
    self.countsDirty = true;
    self.schedulePush();
    return ok;
  },

  spellState: function () {
    var sp = marletEditor.spell;
    return { on: sp.on, underlined: sp.count, misspelt: Object.keys(sp.bad) };
  },

  // ---- entry point ---------------------------------------------------------------------------

  dispatch: function (msg) {
    var allowed = ['state', 'html', 'clearModified', 'exec', 'setJustify', 'setShowBorders', 'saveSelection',
      'restoreSelection', 'selectedText', 'insertLink', 'insertImage', 'replaceSelection', 'find',
      'spellSegments', 'spellSelect', 'spellReplace', 'insertTable', 'tableInfo', 'tableCommand', 'applyTable',
      'focus', 'replaceBody', 'pasteHTML', 'caretAt', 'bodyHTML', 'markModified', 'counts',
      'setSpelling', 'wordAt', 'replaceContextWord', 'spellState', 'swapDocument', 'spellRefresh'];
    if (allowed.indexOf(msg.fn) < 0) throw new Error('unknown bridge function ' + msg.fn);
    var result = marletEditor[msg.fn](msg.args || {});
    // Wrapped, so that the application tells a null answer from a failed call.
    return { v: result === undefined ? null : result };
  }
};

marletEditor.BLOCKS.concat(['LI', 'TD', 'TH', 'CAPTION']).forEach(function (t) { marletEditor.WORD_EDGES[t] = true; });

// Editable from the start, so that the document is laid out once, already editable.
document.designMode = 'on';
if (document.readyState === 'loading')
  document.addEventListener('DOMContentLoaded', function () { marletEditor.init(); });
else
  marletEditor.init();
