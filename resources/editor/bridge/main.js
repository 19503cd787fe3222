// The entry point the application calls, and the start of the bridge once the document is there.
Object.assign(marletEditor, {
  // The functions the application may call; its own table of them (EditorCalls) must match.
  CALLS: ['state', 'html', 'bodyHTML', 'counts', 'spellState', 'spellSegments', 'selectedText',
    'tableInfo', 'wordAt', 'saveSelection', 'clearModified', 'markModified', 'setShowBorders',
    'setSpelling', 'spellRefresh', 'exec', 'setJustify', 'restoreSelection', 'insertLink',
    'insertImage', 'replaceSelection', 'find', 'spellSelect', 'spellReplace', 'insertTable',
    'tableCommand', 'applyTable', 'focus', 'replaceBody', 'pasteHTML', 'caretAt',
    'replaceContextWord', 'swapDocument'],

  dispatch: function (msg) {
    if (marletEditor.CALLS.indexOf(msg.fn) < 0) throw new Error('unknown bridge function ' + msg.fn);
    var result = marletEditor[msg.fn](msg.args || {});
    // Wrapped, so that the application tells a null answer from a failed call.
    return { v: result === undefined ? null : result };
  }
});

marletEditor.BLOCKS.concat(['LI', 'TD', 'TH', 'CAPTION']).forEach(function (t) { marletEditor.WORD_EDGES[t] = true; });

// Editable from the start, so that the document is laid out once, already editable.
document.designMode = 'on';
if (document.readyState === 'loading')
  document.addEventListener('DOMContentLoaded', function () { marletEditor.init(); });
else
  marletEditor.init();
