// Editing aids and output: counts, normalising what the engine writes, the caret, history,
// swapping in a new document, the body, paste and drop.
Object.assign(marletEditor, {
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
    do n = walker.nextNode(); while (n && !n.data.trim());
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
  }
});
