// Turns clipboard HTML into inert markup for the rich preview: the clipboard fragment is cut
// out, parsed as a document, and DOMPurify keeps only the allowed tags and attributes.
import DOMPurify, { type DOMPurify as Purifier, type UponSanitizeAttributeHookEvent } from 'dompurify';

const ALLOWED_TAGS = [
  'a', 'b', 'blockquote', 'br', 'code', 'div', 'em', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'hr', 'i', 'li', 'mark',
  'ol', 'p', 'pre', 's', 'span', 'strong', 'sub', 'sup', 'table', 'tbody', 'td', 'th', 'thead', 'tr', 'u', 'ul',
]; // prettier-ignore

/** The link schemes the page lets a click open; any other link is shown without its address. */
export const LINK_SCHEME = /^(?:https?|mailto|ftp):/i;

function keptSpan(value: string): boolean {
  const span = Number(value);
  return Number.isInteger(span) && span >= 1 && span <= 12;
}

function checkAttribute(node: Element, data: UponSanitizeAttributeHookEvent): void {
  const tag = node.localName;
  const name = data.attrName.toLowerCase();
  if (name === 'href' && tag === 'a') data.keepAttr = LINK_SCHEME.test(data.attrValue.trim());
  else if ((name === 'colspan' || name === 'rowspan') && (tag === 'td' || tag === 'th'))
    data.keepAttr = keptSpan(data.attrValue);
  else data.keepAttr = false;
}

function finishLink(node: Element): void {
  if (node.localName !== 'a' || !node.hasAttribute('href')) return;
  node.setAttribute('target', '_blank');
  node.setAttribute('rel', 'noreferrer noopener');
}

let purifier: Purifier | null = null;

/** One DOMPurify instance of the page's own, so its hooks touch no other use of the library. */
function pagePurifier(): Purifier {
  if (purifier) return purifier;
  const made = DOMPurify(window);
  made.addHook('uponSanitizeAttribute', checkAttribute);
  made.addHook('afterSanitizeAttributes', finishLink);
  purifier = made;
  return made;
}

const utf8 = new TextEncoder();
const isContinuation = (byte: number | undefined) => byte !== undefined && (byte & 0xc0) === 0x80;

/** The slice named by the clipboard format's byte offsets, or null when they do not name one. */
function offsetFragment(text: string): string | null {
  const start = /StartFragment:(\d+)/.exec(text);
  const end = /EndFragment:(\d+)/.exec(text);
  if (!start || !end || start.index !== text.indexOf('StartFragment:') || end.index !== text.indexOf('EndFragment:'))
    return null;
  const bytes = utf8.encode(text);
  const from = Number(start[1]);
  const to = Number(end[1]);
  if (!(from < to) || to > bytes.length) return null;
  if (isContinuation(bytes[from]) || isContinuation(bytes[to])) return null;
  return new TextDecoder().decode(bytes.subarray(from, to)).trim();
}

const START_MARKER = '<!--StartFragment-->';
const END_MARKER = '<!--EndFragment-->';

/** The part of a stored HTML text that the preview shows. */
export function htmlFragment(html: string): string {
  const text = html.trim();
  if (text === '') return '';
  const sliced = offsetFragment(text);
  if (sliced !== null) return sliced;
  const open = text.indexOf(START_MARKER);
  if (open >= 0) {
    const inner = open + START_MARKER.length;
    const close = text.indexOf(END_MARKER, inner);
    if (close > inner) return text.slice(inner, close).trim();
  }
  return text;
}

/** Safe markup for the rich preview; empty when there is none (no HTML, or no element in it). */
export function sanitize_rich_text_html(html: string | null | undefined): string {
  if (!html) return '';
  try {
    const fragment = htmlFragment(html);
    if (fragment === '') return '';
    const parsed = new DOMParser().parseFromString(fragment, 'text/html');
    if (parsed.body.querySelector('*') === null) return '';
    const clean = pagePurifier().sanitize(parsed.body.innerHTML, {
      ALLOWED_TAGS,
      ALLOWED_ATTR: ['href', 'colspan', 'rowspan'],
      ALLOWED_URI_REGEXP: LINK_SCHEME,
      // Spans are checked by the hook; without this the link pattern would be applied to them.
      ADD_URI_SAFE_ATTR: ['colspan', 'rowspan'],
      ALLOW_DATA_ATTR: false,
      ALLOW_ARIA_ATTR: false,
      ALLOW_UNKNOWN_PROTOCOLS: false,
      KEEP_CONTENT: true,
      FORBID_CONTENTS: [],
      RETURN_TRUSTED_TYPE: false,
    });
    return clean.trim();
  } catch {
    return '';
  }
}
