// The spell check window's view of the document: its text pieces, and a word in one of them.
Object.assign(marletEditor, {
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
  }
});
