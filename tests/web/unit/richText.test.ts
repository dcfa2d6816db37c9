// The rich-text sanitizer: the clipboard fragment rules, the allow-list of tags and attributes,
// and a table of hostile fragments that must come out inert.
import { describe, expect, it } from 'vitest';
import { htmlFragment, sanitize_rich_text_html } from '../../../src/app/web/src/history/richText';

describe('htmlFragment', () => {
  const withOffsets = (body: string, prefix = '') => {
    const head = `Version:0.9\r\nStartFragment:AAAAA\r\nEndFragment:BBBBB\r\n${prefix}`;
    const start = new TextEncoder().encode(head).length;
    const end = start + new TextEncoder().encode(body).length;
    return `${head}${body}<!--tail-->`
      .replace('AAAAA', String(start).padStart(5, '0'))
      .replace('BBBBB', String(end).padStart(5, '0'));
  };

  it('cuts the byte range named by StartFragment and EndFragment', () => {
    expect(htmlFragment(withOffsets('<b>déjà vu</b>', 'é'))).toBe('<b>déjà vu</b>');
  });

  it('ignores offsets that do not fall on character boundaries or lie outside the text', () => {
    // Byte 33 is the second byte of "é": the range is refused and the whole text is used.
    const inside = 'StartFragment:31\nEndFragment:33\né<p>a</p>';
    expect(htmlFragment(inside)).toBe(inside);
    expect(htmlFragment('StartFragment:0\nEndFragment:999\n<p>a</p>')).toBe(
      'StartFragment:0\nEndFragment:999\n<p>a</p>',
    );
    expect(htmlFragment('StartFragment:3\nEndFragment:2\n<p>a</p>')).toBe('StartFragment:3\nEndFragment:2\n<p>a</p>');
  });

  it('falls back to the comment markers, and to the whole text', () => {
    expect(htmlFragment('<html><!--StartFragment--> <p>a</p> <!--EndFragment--></html>')).toBe('<p>a</p>');
    const touching = '<p>x</p><!--StartFragment--><!--EndFragment-->';
    expect(htmlFragment(touching)).toBe(touching);
    expect(htmlFragment('  <p>whole</p>  ')).toBe('<p>whole</p>');
  });
});

describe('sanitize_rich_text_html', () => {
  it.each([
    [null, ''],
    ['', ''],
    ['   ', ''],
    ['just plain text', ''],
    ['<style>p{}</style>', ''],
  ])('gives no rich preview for %j', (html, expected) => {
    expect(sanitize_rich_text_html(html)).toBe(expected);
  });

  it.each([
    ['<p>one</p><script>alert(1)</script><p>two</p>', '<p>one</p>alert(1)<p>two</p>'],
    ['<p>a<img src="x.png">b</p>', '<p>ab</p>'],
    ['<a href="javascript:alert(1)">x</a>', '<a>x</a>'],
    [
      '<a href=" HTTPS://example.com/ ">x</a>',
      '<a href="HTTPS://example.com/" target="_blank" rel="noreferrer noopener">x</a>',
    ],
    [
      '<a href="mailto:a@b.c" target="_self" rel="opener">m</a>',
      '<a href="mailto:a@b.c" target="_blank" rel="noreferrer noopener">m</a>',
    ],
    ['<a target="_top" href="ftp://h/f">f</a>', '<a href="ftp://h/f" target="_blank" rel="noreferrer noopener">f</a>'],
    ['<a href="tel:123">t</a>', '<a>t</a>'],
    ['<p style="position:fixed" class="c" id="i" title="t" data-x="1" aria-label="l">s</p>', '<p>s</p>'],
    ['<span onclick="x()" ONMOUSEOVER="y()">s</span>', '<span>s</span>'],
    ['<font color="red"><center>kept text</center></font>', 'kept text'],
  ])('%j becomes %j', (html, expected) => {
    expect(sanitize_rich_text_html(html)).toBe(expected);
  });

  it('keeps colspan and rowspan on cells only for whole numbers from 1 to 12', () => {
    const cell = (span: string) =>
      sanitize_rich_text_html(`<table><tbody><tr><td colspan="${span}" rowspan="${span}">c</td></tr></tbody></table>`);
    expect(cell('0')).toBe('<table><tbody><tr><td>c</td></tr></tbody></table>');
    expect(cell('13')).toBe('<table><tbody><tr><td>c</td></tr></tbody></table>');
    expect(cell('2.5')).toBe('<table><tbody><tr><td>c</td></tr></tbody></table>');
    expect(cell('12')).toBe('<table><tbody><tr><td colspan="12" rowspan="12">c</td></tr></tbody></table>');
    expect(sanitize_rich_text_html('<div colspan="2">d</div>')).toBe('<div>d</div>');
  });

  it('keeps all 33 allowed tags', () => {
    const tags = 'b blockquote code div em h1 h2 h3 h4 h5 h6 i li mark ol p pre s span strong sub sup u ul'.split(' ');
    for (const tag of tags) expect(sanitize_rich_text_html(`<${tag}>x</${tag}>`)).toBe(`<${tag}>x</${tag}>`);
    expect(sanitize_rich_text_html('a<br>b<hr>')).toBe('a<br>b<hr>');
    expect(sanitize_rich_text_html('<table><thead><tr><th>h</th></tr></thead></table>')).toBe(
      '<table><thead><tr><th>h</th></tr></thead></table>',
    );
  });

  it('uses the fragment between the markers', () => {
    expect(sanitize_rich_text_html('<html><body><!--StartFragment--><b>bold</b><!--EndFragment--></body></html>')).toBe(
      '<b>bold</b>',
    );
  });
});

/** Hostile fragments: the sanitized markup has no element, attribute or URL that can run or load. */
export const HOSTILE_FRAGMENTS = [
  '<script>window.__ran=1</script><p>x</p>',
  '<img src=x onerror="window.__ran=1"><p>x</p>',
  '<p><a href="javascript:window.__ran=1">js</a></p>',
  '<p><a href="JaVaScRiPt&colon;window.__ran=1">js</a></p>',
  '<p><a href=" &#106;avascript:window.__ran=1">js</a></p>',
  '<p><a href="data:text/html,<script>window.__ran=1</script>">data</a></p>',
  '<iframe srcdoc="<script>parent.__ran=1</script>"></iframe><p>x</p>',
  '<iframe src="http://127.0.0.1:9/frame"></iframe><p>x</p>',
  '<svg><script>window.__ran=1</script><image href="http://127.0.0.1:9/svg.png"/></svg><p>x</p>',
  '<svg><a xlink:href="javascript:window.__ran=1"><text>t</text></a></svg>',
  '<svg onload="window.__ran=1"><animate onbegin="window.__ran=1" attributeName="x"/></svg><p>x</p>',
  '<math><mtext><table><mglyph><style><img src=x onerror="window.__ran=1">',
  '<math><mi xlink:href="javascript:window.__ran=1">m</mi></math>',
  '<form action="http://127.0.0.1:9/form"><input name=q autofocus onfocus="window.__ran=1"><button>go</button></form>',
  '<p style="background:url(http://127.0.0.1:9/bg.png)">css</p>',
  '<div style="position:fixed;inset:0;z-index:99">cover</div>',
  '<style>@import url(http://127.0.0.1:9/a.css); p{background:url(http://127.0.0.1:9/b.png)}</style><p>x</p>',
  '<meta http-equiv="refresh" content="0;url=http://127.0.0.1:9/away"><p>x</p>',
  '<p>x</p><link rel="stylesheet" href="http://127.0.0.1:9/l.css">',
  '<object data="http://127.0.0.1:9/o"></object><embed src="http://127.0.0.1:9/e"><p>x</p>',
  '<video><source onerror="window.__ran=1"></video><audio src=x onerror="window.__ran=1"></audio><p>x</p>',
  '<noscript><p title="</noscript><img src=x onerror=window.__ran=1>"></noscript>',
  '<template><img src=x onerror="window.__ran=1"></template><p>x</p>',
  '<base href="http://127.0.0.1:9/"><a href="rel">r</a>',
  '<table background="http://127.0.0.1:9/t.png"><tr><td background="http://127.0.0.1:9/td.png">c</td></tr></table>',
  '<details open ontoggle="window.__ran=1"><summary>s</summary></details>',
  '<p><a href="http://127.0.0.1:9/ok" ping="http://127.0.0.1:9/ping">ok</a></p>',
];

describe('hostile fragments', () => {
  it.each(HOSTILE_FRAGMENTS)('%j comes out inert', (html) => {
    const clean = sanitize_rich_text_html(html);
    const box = document.createElement('div');
    box.innerHTML = clean;
    const allowed = new Set(['href', 'target', 'rel', 'colspan', 'rowspan']);
    for (const element of box.querySelectorAll('*')) {
      expect(element.namespaceURI).toBe('http://www.w3.org/1999/xhtml');
      for (const attribute of element.attributes) {
        expect(allowed.has(attribute.name)).toBe(true);
        if (attribute.name === 'href') expect(attribute.value.trim()).toMatch(/^(?:https?|mailto|ftp):/i);
      }
    }
    expect(box.querySelector('script, style, img, iframe, svg, math, form, input, meta, link, object, embed')).toBe(
      null,
    );
  });
});
