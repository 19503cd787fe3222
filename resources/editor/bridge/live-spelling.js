// Live spelling: misspelt words underlined while typing, and the word under the pointer.
Object.assign(marletEditor, {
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
    if (!Object.keys(sp.bad).length) return;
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
  }
});
