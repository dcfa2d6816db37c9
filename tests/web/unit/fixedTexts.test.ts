// Every text written into the page's markup either comes from the text tables or is one of the
// texts named as staying English; a new English text in a view fails here until it is in one.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { describe, expect, it } from 'vitest';
import { FIXED_TEXTS } from '../../../src/app/web/src/i18n/fixedTexts';

const PAGE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../src/app/web/src');

/** Attributes whose value is shown or read out; every other attribute is code (class names, ids). */
const SHOWN_ATTRIBUTES = new Set(['title', 'aria-label', 'placeholder', 'alt', 'label']);

const ENTITIES: Readonly<Record<string, string>> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ' };

function markupText(raw: string): string {
  return raw
    .replace(/&(\w+);/g, (entity, name: string) => ENTITIES[name] ?? entity)
    .replace(/\s+/g, ' ')
    .trim();
}

/** The texts an expression shows: its literals and the branches that can be its value, not its conditions. */
function shownBy(node: ts.Expression, found: string[]): void {
  if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) found.push(node.text);
  else if (ts.isTemplateExpression(node)) {
    found.push([node.head.text, ...node.templateSpans.map((span) => span.literal.text)].join('{}'));
  } else if (ts.isParenthesizedExpression(node)) shownBy(node.expression, found);
  else if (ts.isConditionalExpression(node)) {
    shownBy(node.whenTrue, found);
    shownBy(node.whenFalse, found);
  } else if (ts.isBinaryExpression(node)) {
    const operator = node.operatorToken.kind;
    if (operator === ts.SyntaxKind.BarBarToken || operator === ts.SyntaxKind.QuestionQuestionToken) {
      shownBy(node.left, found);
      shownBy(node.right, found);
    } else if (operator === ts.SyntaxKind.AmpersandAmpersandToken) shownBy(node.right, found);
  }
}

/** The texts with letters that a TSX source writes into its markup. */
function markupTexts(source: string): string[] {
  const file = ts.createSourceFile('view.tsx', source, ts.ScriptTarget.Latest, true, ts.ScriptKind.TSX);
  const found: string[] = [];
  const visit = (node: ts.Node): void => {
    if (ts.isJsxText(node)) found.push(markupText(node.text));
    else if (ts.isJsxAttribute(node)) {
      const value = node.initializer;
      if (!SHOWN_ATTRIBUTES.has(node.name.getText(file)) || !value) return;
      if (ts.isStringLiteral(value)) found.push(value.text);
      else if (ts.isJsxExpression(value) && value.expression) shownBy(value.expression, found);
      return;
    } else if (ts.isJsxExpression(node) && ts.isJsxElement(node.parent) && node.expression) {
      shownBy(node.expression, found);
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
  return found.filter((text) => /\p{L}/u.test(text));
}

function viewFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const at = path.join(dir, entry.name);
    if (entry.isDirectory()) return viewFiles(at);
    return entry.name.endsWith('.tsx') ? [at] : [];
  });
}

describe('the markup scan', () => {
  it.each([
    ['a text node', '<p>Shown text</p>', ['Shown text']],
    ['an entity in a text node', '<p>Cut &amp; Copy</p>', ['Cut & Copy']],
    ['a shown attribute', '<b title="A tip" className="not-shown" />', ['A tip']],
    ['both branches of a choice', '<b aria-label={on ? "Turn off" : "Turn on"} />', ['Turn off', 'Turn on']],
    ['a fallback', '<p>{name || "Nobody"}</p>', ['Nobody']],
    ['a filled-in text', '<p>{`Version ${version}`}</p>', ['Version {}']],
    ['not a condition', '<p>{view === "history" ? texts.a : null}</p>', []],
    ['not a table text', '<p>{texts.loadMore(200)}</p>', []],
    ['not a class name', '<p className={open ? "menu open" : "menu"} />', []],
    ['not marks without letters', '<p>{"★"} · …</p>', []],
  ])('finds %s', (_name, markup, expected) => {
    expect(markupTexts(`export const View = () => (${markup});`)).toEqual(expected);
  });
});

describe('texts written into the markup', () => {
  const fixed = new Set<string>(Object.values(FIXED_TEXTS).flat());

  it('are all named as staying English', () => {
    const files = viewFiles(PAGE_DIR);
    expect(files.length).toBeGreaterThan(0);
    const unnamed = files.flatMap((file) =>
      markupTexts(readFileSync(file, 'utf8'))
        .filter((text) => !fixed.has(text))
        .map((text) => `${path.relative(PAGE_DIR, file)}: ${text}`),
    );
    expect(unnamed).toEqual([]);
  });

  it('name each text once', () => {
    const all = Object.values(FIXED_TEXTS).flat();
    expect(all.filter((text, index) => all.indexOf(text) !== index)).toEqual([]);
  });
});
