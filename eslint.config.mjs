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
    // The page's script takes the context from the script that made it, earlier in the page,
    // and starts the program, with the start that the program's scripts define before it.
    files: ['platform/web_page.js'],
    languageOptions: {
      globals: {
        programContext: 'readonly',
        startVeltrand: 'readonly',
      },
    },
  },
  {
    // The program's start takes the GL and GLUT calls from the scripts before it.
    files: ['platform/web_program.js'],
    languageOptions: {
      globals: {
        webFixedFunction: 'readonly',
        webGlut: 'readonly',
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
