// Lint of the editor page script (bridge/): plain browser scripts, concatenated in one world.
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    files: ['bridge/**/*.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: {
        ...globals.browser,
        // From the web channel's own script, loaded in front of ours.
        QWebChannel: 'readonly',
        qt: 'readonly',
      },
    },
    rules: {
      // An empty catch is how a command the engine does not know is skipped.
      'no-empty': ['error', { allowEmptyCatch: true }],
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
    },
  },
  {
    // Every module but the first adds to the object the first one creates.
    files: ['bridge/**/*.js'],
    ignores: ['bridge/core.js'],
    languageOptions: { globals: { marletEditor: 'readonly' } },
  },
  {
    files: ['eslint.config.js'],
    languageOptions: { sourceType: 'commonjs', globals: globals.node },
  },
];
