import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

/**
 * Lines that open a top-level rule while a block is still open. Every top-level rule of our
 * stylesheets starts at column 0; a lost closing brace turns the rules after it into nested rules,
 * which CSS nesting accepts silently, so neither the build nor the browser complains: the rules
 * simply stop applying.
 */
function icIceKalanlar(css: string): string[] {
  const yorumsuz = css.replace(/\/\*[\s\S]*?\*\//g, (y) => y.replace(/[^\n]/g, ''));
  const sorunlar: string[] = [];
  let derinlik = 0;
  yorumsuz.split('\n').forEach((satir, i) => {
    if (satir !== '' && !/^[\s}]/.test(satir) && derinlik !== 0) sorunlar.push(`${i + 1}: ${satir}`);
    for (const h of satir) {
      if (h === '{') derinlik++;
      else if (h === '}') derinlik--;
    }
  });
  if (derinlik !== 0) sorunlar.push(`son: ${derinlik} blok kapanmadı`);
  return sorunlar;
}

const SAYFA = join(__dirname, '..');
const STILLER = readdirSync(SAYFA, { recursive: true, encoding: 'utf8' })
  .filter((d) => d.endsWith('.css'))
  .sort();

describe('the stylesheets', () => {
  it('are found', () => expect(STILLER).toContain(join('kit', 'stiller.css')));

  it.each(STILLER)('%s closes every block before the next top-level rule', (dosya) => {
    expect(icIceKalanlar(readFileSync(join(SAYFA, dosya), 'utf8'))).toEqual([]);
  });

  it('finds a lost brace', () => {
    expect(icIceKalanlar('.a {\n  color: red;\n\n.b { color: blue; }\n')).toEqual(['4: .b { color: blue; }', 'son: 1 blok kapanmadı']);
    expect(icIceKalanlar('@media (min-width: 1px) {\n  .a { color: red; }\n}\n.b {}\n/* { */\n')).toEqual([]);
  });
});
