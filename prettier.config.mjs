// How Prettier formats the JavaScript of the page and of its tests (scripts/test checks it).
export default {
  // The same 100 columns as the C++ (.clang-format).
  printWidth: 100,
  // The quotes the scripts were written with.
  singleQuote: true,
};
