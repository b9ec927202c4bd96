// What ESLint checks in the JavaScript of the page and of its tests (scripts/test runs it): its
// recommended rules, with the globals each file's environment gives it.
import { createRequire } from 'node:module';

// ESLint and its packages are pinned with the web tests' own, in tests/web/node_modules.
const require = createRequire(new URL('tests/web/package.json', import.meta.url));
const js = require('@eslint/js');
const globals = require('globals');

export default [
  js.configs.recommended,
  {
    // The page's script runs in the browser as a classic script, not a module.
    files: ['platform/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    // The lines that start the program end its script, whose factory is startVeltrand.
    files: ['platform/web_start.js'],
    languageOptions: { globals: { startVeltrand: 'readonly' } },
  },
  {
    // The GLUT handlers are Emscripten libraries: these names are Emscripten's, in scope where
    // they are linked into the program's script.
    files: ['platform/web_glut_*.js'],
    languageOptions: {
      globals: {
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        Browser: 'readonly',
        GLUT: 'readonly',
        Module: 'readonly',
        getWasmTableEntry: 'readonly',
        _glutReshapeWindow: 'readonly',
      },
    },
  },
  {
    // The configs at the top run in node.
    files: ['*.mjs'],
    languageOptions: { globals: globals.node },
  },
  {
    files: ['tests/**/*.mjs'],
    // The tests run in node; the functions they hand to page.evaluate run in the page.
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
