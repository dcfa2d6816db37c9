// Shapes of the values the host sends: each checks a value and names its first wrong part, so a
// reply that does not fit fails as a clear error instead of reaching a view.

/** The first part of a value that does not fit: where it is, what was expected, what came. */
export interface Fault {
  path: string;
  expected: string;
  found: unknown;
}

export interface Shape<T> {
  /** What a value of this shape is, in words, for fault texts. */
  readonly expected: string;
  /** The first fault of `value`, or null when it has this shape. */
  readonly fault: (value: unknown) => Fault | null;
  /** Never set: carries the type of a value that fits. */
  readonly type?: T;
}

export type TypeOf<S> = S extends Shape<infer T> ? T : never;

function shape<T>(expected: string, fits: (value: unknown) => boolean): Shape<T> {
  return { expected, fault: (value) => (fits(value) ? null : { path: '', expected, found: value }) };
}

export const text: Shape<string> = shape('a text', (value) => typeof value === 'string');
export const number: Shape<number> = shape('a number', (value) => typeof value === 'number');
export const boolean: Shape<boolean> = shape('true or false', (value) => typeof value === 'boolean');
export const nothing: Shape<null> = shape('null', (value) => value === null);

/** One of the given texts. */
export function oneOf<const V extends readonly string[]>(values: V): Shape<V[number]> {
  return shape(`one of ${values.map((value) => JSON.stringify(value)).join(', ')}`, (value) =>
    values.includes(value as string),
  );
}

/** A value of any one of the shapes. */
export function either<S extends readonly Shape<unknown>[]>(...shapes: S): Shape<TypeOf<S[number]>> {
  const expected = shapes.map((each) => each.expected).join(' or ');
  return shape(expected, (value) => shapes.some((each) => each.fault(value) === null));
}

export function nullable<T>(inner: Shape<T>): Shape<T | null> {
  return either(inner, nothing);
}

/** A record field that may be absent. */
export function optional<T>(inner: Shape<T>): Shape<T | undefined> {
  return {
    expected: `${inner.expected}, or no value`,
    fault: (value) => (value === undefined ? null : inner.fault(value)),
  };
}

function within(segment: string, fault: Fault | null): Fault | null {
  return fault && { ...fault, path: segment + fault.path };
}

export function listOf<T>(item: Shape<T>): Shape<T[]> {
  const expected = 'a list';
  return {
    expected,
    fault: (value) => {
      if (!Array.isArray(value)) return { path: '', expected, found: value };
      for (let index = 0; index < value.length; index += 1) {
        const fault = item.fault(value[index]);
        if (fault) return within(`[${index}]`, fault);
      }
      return null;
    },
  };
}

type Fields = Readonly<Record<string, Shape<unknown>>>;
type OptionalKeys<F extends Fields> = { [K in keyof F]: undefined extends TypeOf<F[K]> ? K : never }[keyof F];
type RecordOf<F extends Fields> = {
  [K in Exclude<keyof F, OptionalKeys<F>>]: TypeOf<F[K]>;
} & { [K in OptionalKeys<F>]?: Exclude<TypeOf<F[K]>, undefined> };

/** An object with these fields; fields that are not named are let through. */
export function record<F extends Fields>(fields: F): Shape<RecordOf<F>> {
  const entries = Object.entries(fields);
  const expected = 'an object';
  return {
    expected,
    fault: (value) => {
      if (value === null || typeof value !== 'object' || Array.isArray(value))
        return { path: '', expected, found: value };
      const object = value as Record<string, unknown>;
      for (const [key, field] of entries) {
        const fault = field.fault(object[key]);
        if (fault) return within(`.${key}`, fault);
      }
      return null;
    },
  };
}

/** The longest text a fault text quotes whole; a longer one, such as a clip's, is named by its length. */
const QUOTED_TEXT_LIMIT = 40;

/** A short description of a value that did not fit, for fault texts. */
function described(value: unknown): string {
  if (value === undefined) return 'no value';
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'a list';
  if (typeof value === 'string')
    return value.length > QUOTED_TEXT_LIMIT ? `a text of ${value.length} characters` : JSON.stringify(value);
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return 'an object';
}

/** The text of a fault, naming where it lies under `root`. */
export function faultText(root: string, fault: Fault): string {
  return `${root}${fault.path} should be ${fault.expected}, not ${described(fault.found)}`;
}

/** `value` as the type of `of`, or the fault that keeps it from being one. */
export function read<T>(of: Shape<T>, value: unknown): { value: T } | { fault: Fault } {
  const fault = of.fault(value);
  // The check above is what makes the value a T.
  return fault ? { fault } : { value: value as T };
}
