// The "Transform & Copy" text transforms, with the names that the success banner shows.

export type TransformId = 'uppercase' | 'lowercase' | 'titlecase' | 'trim';

export const TRANSFORM_NAMES: Record<TransformId, string> = {
  uppercase: 'uppercase',
  lowercase: 'lowercase',
  titlecase: 'Title Case',
  trim: 'Trim Whitespace',
};

export function transformText(id: TransformId, text: string): string {
  switch (id) {
    case 'uppercase':
      return text.toUpperCase();
    case 'lowercase':
      return text.toLowerCase();
    case 'titlecase':
      return text.replace(/[A-Za-z0-9_]+/g, (word) => word.charAt(0).toUpperCase() + word.slice(1));
    case 'trim':
      return text
        .trim()
        .replace(/[ \t]+/g, ' ')
        .replace(/\n{3,}/g, '\n\n');
  }
}
