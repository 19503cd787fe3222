// The document in and out: the HTML as published, and the modified flag.
Object.assign(marletEditor, {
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

  clearModified: function () { marletEditor.modified = false; marletEditor.schedulePush(); return true; }
});
