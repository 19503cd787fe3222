// The editing bridge of the HTML editor, in modules. This one creates the one object everything
// lives under, marletEditor, with its state and the page set-up; each further module adds its
// functions to it; main.js, last, holds the call entry point and starts the bridge. The
// application loads the modules as one script, in the order of the list in HtmlEditView.cpp, into
// an isolated script world, so the scripts of the document being edited never run and never see
// it. The application calls marletEditor.dispatch(message) with a JSON message {fn, args}.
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
  }
};
