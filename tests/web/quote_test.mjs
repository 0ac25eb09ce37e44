// quote_test.mjs -- the page's quoting (web/quote.js) gives what the program's QuoteText gives,
// case for case of platform/tests/quote_cases.txt, at the same bound
//
// node quote_test.mjs SOURCE_DIR
import {createRequire} from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const [sourceDir] = process.argv.slice(2);
const {QUOTE_LIMIT, QuoteBytes, QuoteText} =
    createRequire(import.meta.url)(path.resolve(sourceDir, 'web', 'quote.js'));

let failures = 0;
function Check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok)
    failures++;
}

// The bytes a text field stands for: \xNN is the byte NN, anything else its UTF-8.
function Unescape(field) {
  const bytes = [];
  const encoder = new TextEncoder();
  for (let i = 0; i < field.length; i++) {
    const escape = /^\\x([0-9A-Fa-f]{2})/.exec(field.slice(i, i + 4));
    if (escape) {
      bytes.push(parseInt(escape[1], 16));
      i += 3;
    } else if (field[i] === '\\') {
      throw new Error('a backslash that is not \\xNN: ' + field);
    } else {
      // One code point, which may take two UTF-16 units.
      const point = String.fromCodePoint(field.codePointAt(i));
      bytes.push(...encoder.encode(point));
      i += point.length - 1;
    }
  }
  return new Uint8Array(bytes);
}

const table = fs.readFileSync(path.join(sourceDir, 'platform/tests/quote_cases.txt'), 'utf8');
// A byte order mark is text like any other here, not a mark to drop.
const strict = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true});
let cases = 0;
table.split('\n').forEach((line, index) => {
  if (line === '' || line.startsWith('#'))
    return;
  const fields = line.split('\t');
  if (fields.length !== 4 || !/^[0-9]+$/.test(fields[1])) {
    Check(false, `line ${index + 1} is a case: ${line}`);
    return;
  }
  const [name, limit, text, quoted] = fields;
  const bytes = Unescape(text);
  const got = QuoteBytes(bytes, Number(limit));
  cases++;
  Check(got === quoted, `${name}: ${got}`);
  // Text the page can hold as a string (valid UTF-8) quotes the same from the string.
  let asString = null;
  try {
    asString = strict.decode(bytes);
  } catch (error) {
  }
  if (asString !== null)
    Check(QuoteText(asString, Number(limit)) === quoted, `${name}, from a string`);
});
Check(cases > 0, 'the table has cases');

const kernelHeader = fs.readFileSync(path.join(sourceDir, 'platform/kernel/kernel.h'), 'utf8');
const limitInC = /QUOTE_LIMIT\s*=\s*([0-9]+)/.exec(kernelHeader);
Check(limitInC && Number(limitInC[1]) === QUOTE_LIMIT,
      `the bound is the program's QUOTE_LIMIT (${limitInC && limitInC[1]})`);
const long = QuoteText('x'.repeat(60000));
Check(long === "'" + 'x'.repeat(QUOTE_LIMIT) + "...'", 'a 60,000-character address is bound');
// A string can hold a lone surrogate, which UTF-8 cannot: it stands as the replacement character.
Check(QuoteText('a\uD800b') === "'a\uFFFDb'", 'a lone surrogate is shown as U+FFFD');
process.exit(failures ? 1 : 0);
