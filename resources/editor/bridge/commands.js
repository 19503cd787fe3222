// The editing commands: the engine's own, alignment, borders, selection, links, pictures, find.
Object.assign(marletEditor, {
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
  }
});
