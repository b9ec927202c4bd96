// Checks that a PNG of the program's window shows the whole scene as it starts: the blue ground,
// the red bar at the top and the yellow square whole, wherever it has fallen to.
// Usage: node check_picture.mjs PICTURE.png
import { readFileSync } from 'node:fs';

import {
  differencesFromScene,
  height,
  pictureFromPng,
  span,
  squareColumn,
  width,
} from '../web/harness.mjs';

const path = process.argv[2];
const picture = pictureFromPng(readFileSync(path));
const problems = [];
if (picture.width !== width || picture.height !== height) {
  problems.push(`it is ${picture.width} by ${picture.height}, not ${width} by ${height}`);
} else {
  const square = span(picture, squareColumn);
  if (!square || square.bottom - square.top !== 99) {
    problems.push(
      `the square is not whole in it: ${square ? `rows ${square.top} to ${square.bottom}` : 'none'}`,
    );
  } else {
    problems.push(...differencesFromScene(picture, square.top));
  }
}
if (problems.length > 0) {
  console.error(`${path}: ${problems.join('; ')}`);
  process.exit(1);
}
