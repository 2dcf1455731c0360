import com.android.dex.ClassDef;
import com.android.dex.Dex;
import java.io.File;

/**
 * Lists the classes a dex file defines, one type descriptor a line; run
 * against the dexer's own jar: java -cp dx.jar DexClasses.java FILE.
 */
public final class DexClasses {
    public static void main(String[] args) throws Exception {
        Dex dex = new Dex(new File(args[0]));
        for (ClassDef c : dex.classDefs()) {
            System.out.println(dex.typeNames().get(c.getTypeIndex()));
        }
    }
}
