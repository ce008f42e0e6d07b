// Checks every book named on the command line with EPUBCheck in one Java run, since starting
// Java and loading EPUBCheck's schemas costs seconds and checking a book a fraction of that.
// Messages go to standard error as EPUBCheck writes them; a book with a warning, an error or a
// fatal error is named on standard output, and the exit code is 1 when there is any.
import com.adobe.epubcheck.api.EpubCheck;
import com.adobe.epubcheck.util.DefaultReportImpl;
import java.io.File;

public class EpubCheckMany {
    public static void main(String[] books) {
        int invalid = 0;
        for (String book : books) {
            DefaultReportImpl report = new DefaultReportImpl(book);
            new EpubCheck(new File(book), report).doValidate();
            if (report.getErrorCount() + report.getFatalErrorCount() + report.getWarningCount() > 0) {
                System.out.println("invalid: " + book);
                ++invalid;
            }
        }
        System.exit(invalid == 0 ? 0 : 1);
    }
}
