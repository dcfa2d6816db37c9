// Picks the plural form of a counted text by the language's plural rules.
export type PluralForms = Partial<Record<Intl.LDMLPluralRule, string>> & { other: string };

export type PluralPicker = (count: number, forms: PluralForms) => string;

export function pluralPicker(language: string): PluralPicker {
  const rules = new Intl.PluralRules(language);
  return (count, forms) => forms[rules.select(count)] ?? forms.other;
}
