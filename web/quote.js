// quote.js -- a file's name or an address quoted for the page's status line as the program's
// QuoteText quotes outside text, on the text's UTF-8 bytes: the page says it before any program
// is loaded (platform/tests/quote_cases.txt holds both to the same cases)
'use strict';
(function () {
  // QUOTE_LIMIT of platform/host.h.
  const QUOTE_LIMIT = 160;

  // Code points that print nothing but move, hide or break the text around them.
  const HIDING = [
    [0x0080, 0x009F],   // the C1 controls
    [0x061C, 0x061C],   // the Arabic letter mark, a bidi control
    [0x200B, 0x200F],   // zero-width space and joiners, left-to-right and right-to-left marks
    [0x2028, 0x202E],   // line and paragraph separators, bidi embeddings and overrides
    [0x2060, 0x206F],   // word joiner, invisible operators, bidi isolates, old format controls
    [0xFEFF, 0xFEFF],   // zero-width no-break space
    [0xE0000, 0xE007F], // tags
  ];

  function Hides(point) {
    return HIDING.some(([first, last]) => point >= first && point <= last);
  }

  // The well-formed UTF-8 sequence at bytes[at] as [length, code point]; length 0 when none
  // starts there (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut).
  function SequenceAt(bytes, at) {
    const lead = bytes[at];
    let length = 0;
    let low = 0x80;
    let high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead === 0xE0)
        low = 0xA0;
      else if (lead === 0xED)
        high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead === 0xF0)
        low = 0x90;
      else if (lead === 0xF4)
        high = 0x8F;
    } else {
      return [0, lead];
    }
    if (bytes.length - at < length)
      return [0, lead];
    let point = lead & (0x7F >> length);
    for (let i = 1; i < length; i++) {
      const next = bytes[at + i];
      if (next < (i === 1 ? low : 0x80) || next > (i === 1 ? high : 0xBF))
        return [0, lead];
      point = (point << 6) | (next & 0x3F);
    }
    return [length, point];
  }

  function Hex(byte) {
    return '\\x' + byte.toString(16).toUpperCase().padStart(2, '0');
  }

  // bytes (a Uint8Array) between single quotes: at most limit of them, a character whole or
  // not at all, then "..."; printable UTF-8 as itself, every other byte and the backslash \xNN.
  function QuoteBytes(bytes, limit = QUOTE_LIMIT) {
    const decoder = new TextDecoder('utf-8', {ignoreBOM: true});
    let out = "'";
    let at = 0;
    while (at < bytes.length) {
      let [length, point] = bytes[at] < 0x80 ? [1, bytes[at]] : SequenceAt(bytes, at);
      const readable = length > 0;
      if (!readable)
        length = 1;
      if (at + length > limit)
        break;
      const part = bytes.subarray(at, at + length);
      if (point < 0x20 || point === 0x7F || point === 0x5C || !readable || Hides(point))
        out += Array.from(part, Hex).join('');
      else
        out += decoder.decode(part);
      at += length;
    }
    if (at < bytes.length)
      out += '...';
    return out + "'";
  }

  // A string of the page's (a lone surrogate in it is taken as U+FFFD, as UTF-8 has none).
  function QuoteText(text, limit = QUOTE_LIMIT) {
    return QuoteBytes(new TextEncoder().encode(String(text)), limit);
  }

  const quoting = {QUOTE_LIMIT, QuoteBytes, QuoteText};
  if (typeof module === 'object' && module.exports)
    module.exports = quoting;
  else
    window.zafQuote = quoting;
})();
